#pragma once
// The dialog of one survey's record: its texts and its evaluation (reference electrode picked
// from the list, the thresholds' source with the engineer's values and reason, air and concrete
// temperature, repeatability tolerances). An older record's electrode text stays marked as not
// confirmed until an electrode is picked; a temperature text that is no number stays as written.
#include "SurveyRecord.h"
#include "texts/TextPair.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;

class SurveyRecordDialog : public QDialog {
    Q_OBJECT
public:
    /// Shows `record` with its texts in language `lang` (0 Russian, 1 English).
    SurveyRecordDialog(const SurveyRecord& record, int lang, QWidget* parent = nullptr);

    /// The record as the dialog holds it now.
    SurveyRecord record() const;

private:
    void addTexts(QFormLayout* form);
    void addElectrode(QFormLayout* form);
    void addThresholds(QFormLayout* form);
    void addConditions(QFormLayout* form);
    void updateEnabled();
    const QString& textOf(const TextPair& pair) const;

    SurveyRecord record_;
    int lang_;
    std::vector<QLineEdit*> texts_;
    QComboBox* electrode_ = nullptr;
    QSpinBox* offset_ = nullptr;
    QLabel* electrodeNote_ = nullptr;
    QComboBox* source_ = nullptr;
    QSpinBox* upper_ = nullptr;
    QSpinBox* lower_ = nullptr;
    QLineEdit* reason_ = nullptr;
    QLineEdit* air_ = nullptr;
    QLineEdit* concrete_ = nullptr;
    QDoubleSpinBox* potentialTolerance_ = nullptr;
    QDoubleSpinBox* resistivityTolerance_ = nullptr;
};
