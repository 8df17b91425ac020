#pragma once
// The report dialog: which surveys go in (a tree of structures, elements and surveys to tick),
// the report number, client, engineer, date of issue and whether the combined page goes in.
#include "ReportChoice.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTreeWidget;

class ReportDialog : public QDialog {
public:
    ReportDialog(int lang, const std::vector<ReportStructure>& groups, const std::vector<int>& ticked,
                 const ReportIssue& issue, QWidget* parent = nullptr);

    /// The ticked surveys in the order the dialog lists them.
    std::vector<int> chosen() const;
    ReportIssue issue() const;

    void accept() override;

private:
    int lang_;
    QTreeWidget* tree_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* client_ = nullptr;
    QLineEdit* engineer_ = nullptr;
    QDateEdit* issued_ = nullptr;
    QCheckBox* combined_ = nullptr;
    QLabel* message_ = nullptr;
};
