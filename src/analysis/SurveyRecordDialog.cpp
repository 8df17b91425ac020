#include "SurveyRecordDialog.h"

#include "SurveyEvaluation.h"
#include "texts/AnalysisTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A temperature as the field shows it: the number, else an older text kept as written.
QString TemperatureField(const std::optional<double>& value, const QString& text)
{
    if (!value) return text;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(*value, 'g', 6);
}

// The field's text back into the record: a number, else the text as written.
void TakeTemperature(const QString& field, std::optional<double>& value, QString& text)
{
    value = ParseTemperature(field);
    text = value ? QString() : field.trimmed();
}

} // namespace

const QString& SurveyRecordDialog::textOf(const TextPair& pair) const { return pair[lang_]; }

SurveyRecordDialog::SurveyRecordDialog(const SurveyRecord& record, int lang, QWidget* parent)
    : QDialog(parent), record_(record), lang_(lang)
{
    setObjectName(QStringLiteral("RecordDialog"));
    setWindowTitle(textOf(AnalysisText::RecordTitle));
    auto* form = new QFormLayout;
    addTexts(form);
    addElectrode(form);
    addThresholds(form);
    addConditions(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* scroll = new QScrollArea(this);
    auto* inner = new QWidget;
    inner->setLayout(form);
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
    updateEnabled();
}

void SurveyRecordDialog::addTexts(QFormLayout* form)
{
    const auto& fields = RecordFields();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        auto* edit = new QLineEdit(record_.*fields[k].member, this);
        edit->setObjectName(QLatin1String(fields[k].key));
        edit->setAccessibleName(textOf(AnalysisText::RecordFieldNames[k]));
        form->addRow(textOf(AnalysisText::RecordFieldNames[k]), edit);
        texts_.push_back(edit);
    }
}

void SurveyRecordDialog::addElectrode(QFormLayout* form)
{
    namespace AT = AnalysisText;
    electrode_ = new QComboBox(this);
    electrode_->setObjectName(QStringLiteral("electrode"));
    electrode_->setAccessibleName(textOf(AT::Electrode));
    for (const TextPair& e : AT::Electrodes) electrode_->addItem(textOf(e));
    // Nothing is picked for the engineer: a record without a picked electrode shows none.
    electrode_->setCurrentIndex(record_.electrode ? int(record_.electrode->kind) : -1);
    offset_ = new QSpinBox(this);
    offset_->setObjectName(QStringLiteral("electrodeOffset"));
    offset_->setAccessibleName(textOf(AT::OtherOffset));
    offset_->setRange(-1000, 1000);
    offset_->setValue(int(std::lround(record_.electrode ? ReferenceOffset(*record_.electrode) : 0)));
    electrodeNote_ = new QLabel(this);
    electrodeNote_->setObjectName(QStringLiteral("electrodeNote"));
    electrodeNote_->setWordWrap(true);
    form->addRow(textOf(AT::Electrode), electrode_);
    form->addRow(textOf(AT::OtherOffset), offset_);
    form->addRow(electrodeNote_);
    connect(electrode_, &QComboBox::currentIndexChanged, this, &SurveyRecordDialog::updateEnabled);
}

void SurveyRecordDialog::addThresholds(QFormLayout* form)
{
    namespace AT = AnalysisText;
    source_ = new QComboBox(this);
    source_->setObjectName(QStringLiteral("thresholdSource"));
    source_->setAccessibleName(textOf(AT::ThresholdSourceLabel));
    for (const TextPair& s : AT::ThresholdSourceChoices) source_->addItem(textOf(s));
    source_->setCurrentIndex(int(record_.thresholdSource));
    const PotentialThresholds shown = EvaluationOf(record_).values;
    upper_ = new QSpinBox(this);
    upper_->setObjectName(QStringLiteral("upperThreshold"));
    upper_->setAccessibleName(textOf(AT::ThresholdUpper));
    lower_ = new QSpinBox(this);
    lower_->setObjectName(QStringLiteral("lowerThreshold"));
    lower_->setAccessibleName(textOf(AT::ThresholdLower));
    for (auto [box, value] : {std::pair{upper_, shown.upper}, std::pair{lower_, shown.lower}}) {
        box->setRange(-1500, 500);
        box->setSingleStep(5);
        box->setValue(int(std::lround(value)));
    }
    reason_ = new QLineEdit(record_.thresholdReason, this);
    reason_->setObjectName(QStringLiteral("thresholdReason"));
    reason_->setAccessibleName(textOf(AT::ThresholdReason));
    form->addRow(textOf(AT::ThresholdSourceLabel), source_);
    form->addRow(textOf(AT::ThresholdUpper), upper_);
    form->addRow(textOf(AT::ThresholdLower), lower_);
    form->addRow(textOf(AT::ThresholdReason), reason_);
    connect(source_, &QComboBox::currentIndexChanged, this, &SurveyRecordDialog::updateEnabled);
}

void SurveyRecordDialog::addConditions(QFormLayout* form)
{
    namespace AT = AnalysisText;
    const std::pair<QLineEdit**, std::pair<const char*, const TextPair*>> temperatures[] = {
        {&air_, {"airTemperature", &AT::AirTemperature}},
        {&concrete_, {"concreteTemperature", &AT::ConcreteTemperature}}};
    const QString shown[] = {TemperatureField(record_.airTemperature, record_.airTemperatureText),
                             TemperatureField(record_.concreteTemperature, record_.concreteTemperatureText)};
    for (int k = 0; k < 2; ++k) {
        auto& [edit, what] = temperatures[k];
        *edit = new QLineEdit(shown[k], this);
        (*edit)->setObjectName(QLatin1String(what.first));
        (*edit)->setAccessibleName(textOf(*what.second));
        form->addRow(textOf(*what.second), *edit);
        // An older text that is no number stays as written and says so.
        if (!shown[k].isEmpty() && !ParseTemperature(shown[k])) {
            auto* note = new QLabel(QString(textOf(AT::NotANumberKept)).arg(shown[k]), this);
            note->setObjectName(QLatin1String(what.first) + QStringLiteral("Note"));
            note->setWordWrap(true);
            note->setStyleSheet(QStringLiteral("color: #a00000"));
            form->addRow(note);
        }
    }
    potentialTolerance_ = new QDoubleSpinBox(this);
    potentialTolerance_->setObjectName(QStringLiteral("potentialTolerance"));
    potentialTolerance_->setAccessibleName(textOf(AT::PotentialTolerance));
    potentialTolerance_->setRange(0, 1000);
    potentialTolerance_->setValue(record_.potentialTolerance);
    resistivityTolerance_ = new QDoubleSpinBox(this);
    resistivityTolerance_->setObjectName(QStringLiteral("resistivityTolerance"));
    resistivityTolerance_->setAccessibleName(textOf(AT::ResistivityTolerance));
    resistivityTolerance_->setRange(0, 100);
    resistivityTolerance_->setValue(record_.resistivityTolerance);
    form->addRow(textOf(AT::PotentialTolerance), potentialTolerance_);
    form->addRow(textOf(AT::ResistivityTolerance), resistivityTolerance_);
}

void SurveyRecordDialog::updateEnabled()
{
    namespace AT = AnalysisText;
    const int picked = electrode_->currentIndex();
    offset_->setEnabled(picked == int(Electrode::Other));
    const QString written = record_.electrodeText.trimmed();
    QString note;
    if (!written.isEmpty())
        note = picked < 0 ? QString(textOf(AT::ElectrodeUnconfirmed)).arg(written)
                          : QString(textOf(AT::ElectrodeWrittenBefore)).arg(written);
    electrodeNote_->setText(note);
    electrodeNote_->setStyleSheet(picked < 0 ? QStringLiteral("color: #a00000") : QString());
    electrodeNote_->setVisible(!note.isEmpty());
    const bool engineer = source_->currentIndex() > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{upper_, lower_, reason_}) w->setEnabled(engineer);
    if (!engineer) {
        // The standard's limits of the electrode picked (or still in use) are shown.
        const ReferenceElectrode e =
            picked < 0 ? ElectrodeOf(record_) : ReferenceElectrode(Electrode(picked), offset_->value());
        const PotentialThresholds t = ThresholdsFor(e);
        upper_->setValue(int(std::lround(t.upper)));
        lower_->setValue(int(std::lround(t.lower)));
    }
}

SurveyRecord SurveyRecordDialog::record() const
{
    SurveyRecord r = record_;
    const auto& fields = RecordFields();
    for (std::size_t k = 0; k < fields.size(); ++k) r.*fields[k].member = texts_[k]->text();
    if (const int picked = electrode_->currentIndex(); picked >= 0)
        r.electrode =
            ReferenceElectrode(Electrode(picked), picked == int(Electrode::Other) ? offset_->value() : 0);
    r.thresholdSource = ThresholdSource(std::max(0, source_->currentIndex()));
    if (r.thresholdSource != ThresholdSource::Standard)
        r.thresholds = EngineerThresholds({}, upper_->value(), lower_->value()).values;
    r.thresholdReason = reason_->text();
    TakeTemperature(air_->text(), r.airTemperature, r.airTemperatureText);
    TakeTemperature(concrete_->text(), r.concreteTemperature, r.concreteTemperatureText);
    r.potentialTolerance = potentialTolerance_->value();
    r.resistivityTolerance = resistivityTolerance_->value();
    return r;
}
