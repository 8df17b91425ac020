#include "AnalysisWindow.h"

#include "ReportDialog.h"
#include "SurveyCsv.h"
#include "SurveyEvaluation.h"
#include "SurveyFigures.h"
#include "SurveyRecordDialog.h"
#include "SurveyReport.h"
#include "app/SharedState.h"
#include "app/Version.h"
#include "session/WindowPlace.h"
#include "texts/AnalysisTexts.h"
#include "texts/ReportTexts.h"
#include "texts/Texts.h"
#include "widgets/BackgroundSave.h"
#include "widgets/DesignScale.h"
#include "widgets/ErrorBox.h"
#include "widgets/print/PrintModule.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

void ErrorBox(const QString& text, int lang) { ShowErrorBox(MainText::Error[lang], text); }

// A label for `control`, whose accessible name becomes the label's text.
QLabel* LabelFor(QWidget* parent, int lang, const char* name, const TextPair& text, QWidget* control)
{
    auto* label = new QLabel(text[lang], parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(control);
    control->setAccessibleName(text[lang]);
    return label;
}

QPushButton* Button(QWidget* parent, int lang, const char* name, const TextPair& text)
{
    auto* b = new QPushButton(text[lang], parent);
    b->setObjectName(QLatin1String(name));
    // Enter in a typed field takes its value; it must not also press a button (the thresholds'
    // reset would undo what was just typed).
    b->setAutoDefault(false);
    b->setAccessibleName(text[lang]);
    return b;
}

// The table of replaced readings, its columns as RepeatTableTexts lists them.
QTableWidget* RepeatGrid(QWidget* parent)
{
    auto* grid = new QTableWidget(0, 8, parent);
    grid->setObjectName(QStringLiteral("StringGrid2"));
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

} // namespace

AnalysisWindow::AnalysisWindow(const ArchiveTable& table, const std::vector<RowBlock>& /*blocks*/, int lang,
                               QWidget* parent)
    : QDialog(parent), lang_(lang), table_(table), objects_(GroupSurveys(table_)), intervals_{50, 0, 0}
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(textOf(AnalysisText::Caption));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    createListAndViews();
    createEvaluationControls();
    createOtherControls();
    layOut();
    connectControls();
    for (int k = 0; k < int(objects_.size()); ++k)
        if (!objects_[std::size_t(k)].points.empty()) {
            ListBox1->setCurrentRow(k);
            break;
        }
    refresh();
}

void AnalysisWindow::createListAndViews()
{
    namespace AT = AnalysisText;
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    fillList();
    Button8 = Button(this, lang_, "Button8", AT::JoinVisits);
    Button9 = Button(this, lang_, "Button9", AT::SplitVisit);
    MapView1 = new SurveyMapView(table_, this);
    MapView1->setObjectName(QStringLiteral("MapView1"));
    Label6 = new QLabel(textOf(AT::Statistics), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    QFont bold = Label6->font();
    bold.setBold(true);
    Label6->setFont(bold);
    StringGrid1 = new QTableWidget(0, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setAccessibleName(textOf(AT::Statistics));
    StringGrid1->setToolTip(textOf(AT::PercentileRule));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    StringGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    StringGrid1->setShowGrid(false);
    StringGrid1->setAlternatingRowColors(true);
    StringGrid1->verticalHeader()->setDefaultSectionSize(StringGrid1->fontMetrics().height() + 6);
    Chart1 = new DistributionView(0, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setAccessibleName(textOf(AT::Histogram));
    Chart2 = new DistributionView(1, this);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    Chart2->setAccessibleName(textOf(AT::Cumulative));
}

void AnalysisWindow::fillList()
{
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    for (const SurveyObject& o : objects_) {
        auto* item = new QListWidgetItem(ObjectTitle(o, lang_) + QStringLiteral(" (%1)").arg(o.points.size()),
                                         ListBox1);
        item->setData(Qt::AccessibleTextRole, item->text());
        if (o.points.empty()) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
}

void AnalysisWindow::createEvaluationControls()
{
    namespace AT = AnalysisText;
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const TextPair& e : AT::Electrodes) ComboBox1->addItem(textOf(e));
    SpinEdit4 = new QSpinBox(this);
    SpinEdit4->setObjectName(QStringLiteral("SpinEdit4"));
    SpinEdit4->setRange(-1000, 1000);
    SpinEdit4->setKeyboardTracking(false);
    Label14 = new QLabel(this);
    Label14->setObjectName(QStringLiteral("Label14"));
    Label14->setWordWrap(true);
    Label14->setStyleSheet(QStringLiteral("color: #a00000"));
    Label14->hide();
    SpinEdit2 = new QSpinBox(this);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit3 = new QSpinBox(this);
    SpinEdit3->setObjectName(QStringLiteral("SpinEdit3"));
    for (QSpinBox* box : {SpinEdit2, SpinEdit3}) {
        box->setRange(-1500, 500);
        box->setSingleStep(5);
        box->setKeyboardTracking(false);
    }
    Button5 = Button(this, lang_, "Button5", AT::ThresholdsReset);
    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setWordWrap(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
}

void AnalysisWindow::createOtherControls()
{
    namespace AT = AnalysisText;
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({textOf(AT::FillClasses), textOf(AT::FillContinuous)});
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems({textOf(AT::ViewValues), textOf(AT::ViewCombined)});
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 1000);
    SpinEdit1->setSingleStep(10);
    SpinEdit1->setSpecialValueText(textOf(AT::IntervalNone));
    ComboBox4 = new QComboBox(this);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    ComboBox4->addItems({textOf(AT::AlignByNumber), textOf(AT::AlignByOrder)});
    Label8 = new QLabel(this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setWordWrap(true);
    Button1 = Button(this, lang_, "Button1", AT::SaveMap);
    Button2 = Button(this, lang_, "Button2", AT::CopyStatistics);
    Button3 = Button(this, lang_, "Button3", AT::Report);
    Button4 = Button(this, lang_, "Button4", AT::ReportPdf);
    ComboBox5 = new QComboBox(this);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    for (int u = 0; u < kLengthUnitCount; ++u) ComboBox5->addItem(UnitText(LengthUnit(u), lang_));
    ComboBox5->setCurrentIndex(int(LengthUnit::Centimetre));
    const std::pair<QCheckBox**, std::pair<const char*, const TextPair*>> boxes[] = {
        {&CheckBox1, {"CheckBox1", &AT::FlipX}},
        {&CheckBox2, {"CheckBox2", &AT::FlipY}},
        {&CheckBox3, {"CheckBox3", &AT::Turn90}},
        {&CheckBox4, {"CheckBox4", &AT::IntervalAutomatic}},
        {&CheckBox5, {"CheckBox5", &AT::CommonScale}}};
    for (const auto& [box, what] : boxes) {
        *box = new QCheckBox(textOf(*what.second), this);
        (*box)->setObjectName(QLatin1String(what.first));
    }
    Button6 = Button(this, lang_, "Button6", AT::RecordButton);
    Button7 = Button(this, lang_, "Button7", AT::CsvButton);
    Label12 = new QLabel(this);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label12->setWordWrap(true);
    Label12->setStyleSheet(QStringLiteral("color: #a00000"));
    Label12->hide();
}

void AnalysisWindow::layOut()
{
    namespace AT = AnalysisText;
    auto* left = new QVBoxLayout;
    left->addWidget(LabelFor(this, lang_, "Label1", AT::Objects, ListBox1));
    left->addWidget(ListBox1, 1);
    left->addWidget(Button8);
    left->addWidget(Button9);
    left->addWidget(LabelFor(this, lang_, "Label2", AT::Electrode, ComboBox1));
    left->addWidget(ComboBox1);
    left->addWidget(LabelFor(this, lang_, "Label15", AT::OtherOffset, SpinEdit4));
    left->addWidget(SpinEdit4);
    left->addWidget(Label14);
    left->addWidget(LabelFor(this, lang_, "Label3", AT::Fill, ComboBox2));
    left->addWidget(ComboBox2);
    left->addWidget(LabelFor(this, lang_, "Label4", AT::View, ComboBox3));
    left->addWidget(ComboBox3);
    left->addWidget(LabelFor(this, lang_, "Label5", AT::Interval, SpinEdit1));
    left->addWidget(SpinEdit1);
    left->addWidget(CheckBox4);
    left->addWidget(CheckBox5);
    left->addWidget(LabelFor(this, lang_, "Label13", AT::LengthUnitLabel, ComboBox5));
    left->addWidget(ComboBox5);
    for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3}) left->addWidget(b);
    left->addWidget(LabelFor(this, lang_, "Label9", AT::ThresholdUpper, SpinEdit2));
    left->addWidget(SpinEdit2);
    left->addWidget(LabelFor(this, lang_, "Label10", AT::ThresholdLower, SpinEdit3));
    left->addWidget(SpinEdit3);
    left->addWidget(Label7);
    left->addWidget(LabelFor(this, lang_, "Label16", AT::ThresholdReason, Edit1));
    left->addWidget(Edit1);
    left->addWidget(Button5);
    left->addWidget(LabelFor(this, lang_, "Label11", AT::Alignment, ComboBox4));
    left->addWidget(ComboBox4);
    left->addWidget(Label8);
    left->addSpacing(10);
    for (QPushButton* b : {Button1, Button2, Button3, Button4, Button6, Button7}) left->addWidget(b);
    left->addWidget(Label12);
    auto* leftInner = new QWidget;
    leftInner->setLayout(left);
    const DesignScale scale(*this, DesignScale::Sizes::Fixed);
    // The controls scroll where the screen is too low for all of them.
    auto* leftBox = new QScrollArea(this);
    leftBox->setObjectName(QStringLiteral("ScrollBox1"));
    leftBox->setWidget(leftInner);
    leftBox->setWidgetResizable(true);
    leftBox->setFrameShape(QFrame::NoFrame);
    leftBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As wide as its widest control needs (long Russian check box texts), at least 250 pixels.
    leftBox->setFixedWidth(std::max(scale.px(250), leftInner->minimumSizeHint().width()) +
                           leftBox->verticalScrollBar()->sizeHint().width());
    ListBox1->setMinimumHeight(scale.px(120));

    auto* right = new QVBoxLayout;
    right->addWidget(Label6);
    right->addWidget(StringGrid1, 0);
    right->addWidget(Chart1, 1);
    right->addWidget(Chart2, 1);
    auto* rightBox = new QWidget(this);
    rightBox->setLayout(right);
    rightBox->setFixedWidth(scale.px(360));

    auto* main = new QHBoxLayout(this);
    main->addWidget(leftBox);
    main->addLayout(centreColumn(Label6->font(), scale.px(170)), 1); // bold, as the statistics heading
    main->addWidget(rightBox);
    PlaceWindow(*this, scale.size(1320, 820), QStringLiteral("analysis"));
}

void AnalysisWindow::connectControls()
{
    connect(ListBox1, &QListWidget::currentRowChanged, this, &AnalysisWindow::ListBox1Click);
    // Only what the user picks: the window sets the electrode of each survey it shows.
    connect(ComboBox1, &QComboBox::activated, this, &AnalysisWindow::ComboBox1Change);
    connect(SpinEdit4, &QSpinBox::valueChanged, this, &AnalysisWindow::SpinEdit4Change);
    connect(Edit1, &QLineEdit::editingFinished, this, &AnalysisWindow::Edit1Change);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &AnalysisWindow::ComboBox2Change);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &AnalysisWindow::ComboBox3Change);
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &AnalysisWindow::SpinEdit1Change);
    connect(SpinEdit2, &QSpinBox::valueChanged, this, &AnalysisWindow::ThresholdEdited);
    connect(SpinEdit3, &QSpinBox::valueChanged, this, &AnalysisWindow::ThresholdEdited);
    connect(Button5, &QPushButton::clicked, this, &AnalysisWindow::Button5Click);
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, &AnalysisWindow::ComboBox4Change);
    connect(Chart2, &DistributionView::thresholdDragged, this, &AnalysisWindow::ChartThresholdDragged);
    connect(Chart2, &DistributionView::thresholdDropped, this, &AnalysisWindow::ChartThresholdDropped);
    connect(Button1, &QPushButton::clicked, this, &AnalysisWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &AnalysisWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &AnalysisWindow::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &AnalysisWindow::Button4Click);
    connect(ComboBox5, &QComboBox::currentIndexChanged, this, &AnalysisWindow::GeometryChange);
    for (QCheckBox* b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        connect(b, &QCheckBox::toggled, this, &AnalysisWindow::GeometryChange);
    connect(Button6, &QPushButton::clicked, this, &AnalysisWindow::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &AnalysisWindow::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &AnalysisWindow::Button8Click);
    connect(Button9, &QPushButton::clicked, this, &AnalysisWindow::Button9Click);
}

AnalysisWindow::~AnalysisWindow() = default;

int AnalysisWindow::currentObject() const
{
    const int row = ListBox1->currentRow();
    return row >= 0 && row < int(objects_.size()) && !objects_[std::size_t(row)].points.empty() ? row : -1;
}

int AnalysisWindow::evaluatedObject() const
{
    const int k = currentObject();
    if (k < 0) return -1;
    if (objects_[std::size_t(k)].sensor == SensorKind::Potential) return k;
    const int partner = PartnerOf(objects_, k);
    return partner >= 0 && ComboBox3->currentIndex() == 1 ? partner : -1;
}

SurveyRecord AnalysisWindow::recordOf(int k) const
{
    if (k < 0) return {};
    const auto it = records_.find(SurveyKey(objects_[std::size_t(k)]));
    return it != records_.end() ? it->second : SurveyRecord{};
}

Electrode AnalysisWindow::electrode() const { return thresholds().electrode.kind; }

ThresholdsInForce AnalysisWindow::thresholds() const { return EvaluationOf(recordOf(evaluatedObject())); }

SeriesAlignment AnalysisWindow::alignment() const
{
    return SeriesAlignment(std::max(0, ComboBox4->currentIndex()));
}

MapOptions AnalysisWindow::mapOptions() const
{
    MapOptions o;
    const ThresholdsInForce t = thresholds();
    o.electrode = t.electrode.kind;
    o.thresholds = t.values;
    o.alignment = alignment();
    o.fill = FillMode(std::max(0, ComboBox2->currentIndex()));
    o.interval = SpinEdit1->value();
    o.autoInterval = CheckBox4->isChecked();
    // One continuous scale over every survey of the selected one's sensor, so that maps compare.
    const int k = currentObject();
    if (CheckBox5->isChecked() && k >= 0) {
        const SensorKind sensor = objects_[std::size_t(k)].sensor;
        std::optional<std::pair<double, double>> range;
        for (const SurveyObject& s : objects_)
            if (s.sensor == sensor)
                for (const SurveyPoint& p : s.points)
                    range = range
                                ? std::pair{std::min(range->first, p.value), std::max(range->second, p.value)}
                                : std::pair{p.value, p.value};
        o.commonRange = range;
    }
    o.length = LengthUnit(std::max(0, ComboBox5->currentIndex()));
    o.orientation = {CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked()};
    o.combined = ComboBox3->currentIndex() == 1;
    o.lang = lang_;
    return o;
}

QVBoxLayout* AnalysisWindow::centreColumn(const QFont& bold, int tableHeight)
{
    // Under the map: the note on steps that change, and the readings replaced by later ones.
    Label17 = new QLabel(this);
    Label17->setObjectName(QStringLiteral("Label17"));
    Label17->setWordWrap(true);
    Label17->hide();
    Label18 = new QLabel(textOf(AnalysisText::RepeatTitle), this);
    Label18->setObjectName(QStringLiteral("Label18"));
    Label18->setFont(bold);
    StringGrid2 = RepeatGrid(this);
    StringGrid2->setMaximumHeight(tableHeight);
    auto* centre = new QVBoxLayout;
    centre->addWidget(MapView1, 1);
    centre->addWidget(Label17);
    centre->addWidget(Label18);
    centre->addWidget(StringGrid2);
    return centre;
}

void AnalysisWindow::refresh()
{
    const int k = currentObject();
    const SurveyObject* object = k >= 0 ? &objects_[std::size_t(k)] : nullptr;
    const int partner = PartnerOf(objects_, k);
    {
        const QSignalBlocker block(ComboBox3);
        if (partner < 0) ComboBox3->setCurrentIndex(0);
        ComboBox3->setEnabled(partner >= 0);
    }
    refreshGeometry(object);
    refreshEvaluation(object, partner);
    refreshFigures(object, partner, thresholds());
}

void AnalysisWindow::refreshGeometry(const SurveyObject* object)
{
    if (object) {
        // The survey is drawn in the unit and orientation of its record, else in the last chosen.
        const auto record = records_.find(SurveyKey(*object));
        const LengthUnit unit = record != records_.end() ? record->second.unit : lastUnit_;
        const Orientation o = record != records_.end() ? record->second.orientation : lastOrientation_;
        const QSignalBlocker b5(ComboBox5), c1(CheckBox1), c2(CheckBox2), c3(CheckBox3);
        ComboBox5->setCurrentIndex(int(unit));
        CheckBox1->setChecked(o.flipX);
        CheckBox2->setChecked(o.flipY);
        CheckBox3->setChecked(o.rotate);
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{ComboBox5, CheckBox1, CheckBox2, CheckBox3, Button6, Button7})
        w->setEnabled(object != nullptr);
    Button8->setEnabled(object && PreviousVisit(objects_, currentObject()) >= 0);
    Button9->setEnabled(object && MeasurementDays(table_, *object).size() > 1);
    if (object) {
        const QSignalBlocker block(SpinEdit1);
        SpinEdit1->setValue(intervals_[std::size_t(object->sensor)]);
        SpinEdit1->setSuffix(QStringLiteral(" ") + UnitText(object->sensor, lang_));
    }
    SpinEdit1->setEnabled(object && ComboBox3->currentIndex() == 0 && !CheckBox4->isChecked());
}

void AnalysisWindow::refreshEvaluation(const SurveyObject* object, int partner)
{
    // The evaluation shown is the evaluated survey's record; only the selected survey's own can
    // be changed here.
    const int evaluated = evaluatedObject();
    const bool own = evaluated >= 0 && evaluated == currentObject();
    const SurveyRecord record = recordOf(evaluated);
    const ThresholdsInForce t = EvaluationOf(record);
    {
        const QSignalBlocker b1(ComboBox1), b2(SpinEdit2), b3(SpinEdit3), b4(SpinEdit4), e1(Edit1);
        ComboBox1->setCurrentIndex(int(t.electrode.kind));
        SpinEdit4->setValue(int(std::lround(ReferenceOffset(t.electrode))));
        SpinEdit2->setValue(int(std::lround(t.values.upper)));
        SpinEdit3->setValue(int(std::lround(t.values.lower)));
        Edit1->setText(record.thresholdReason);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, SpinEdit2, SpinEdit3}) w->setEnabled(own);
    SpinEdit4->setEnabled(own && t.electrode.kind == Electrode::Other);
    Edit1->setEnabled(own && t.setByEngineer());
    Button5->setEnabled(own && t.setByEngineer());
    const bool unconfirmed = evaluated >= 0 && ElectrodeUnconfirmed(record);
    Label14->setText(unconfirmed
                         ? textOf(AnalysisText::ElectrodeUnconfirmed).arg(record.electrodeText.trimmed())
                         : QString());
    Label14->setVisible(unconfirmed);
    // Resistivity classes have no thresholds to set; the label names their basis instead.
    QString source = QString(textOf(AnalysisText::ThresholdSourceLine)).arg(ThresholdSourceText(t, lang_));
    if (evaluated >= 0 && !own)
        source = textOf(AnalysisText::EvaluationOfPartner) + QLatin1Char('\n') + source;
    Label7->setText(object && evaluated < 0 ? textOf(AnalysisText::ResistivityBasis) : source);
    ComboBox4->setEnabled(partner >= 0);
}

void AnalysisWindow::refreshFigures(const SurveyObject* object, int partner, const ThresholdsInForce& t)
{
    Label8->clear();
    if (object && partner >= 0) {
        const SurveyObject& other = objects_[std::size_t(partner)];
        const bool potential = object->sensor == SensorKind::Potential;
        const RiskTally tally = TallyRisk(
            CombineSurveys(potential ? *object : other, potential ? other : *object, t.values, alignment()));
        Label8->setText(
            QString(textOf(AnalysisText::PairedLine)).arg(tally.paired) + QLatin1Char('\n') +
            QString(textOf(AnalysisText::UnpairedLine)).arg(tally.potentialOnly).arg(tally.resistivityOnly) +
            QLatin1Char('\n') + textOf(AnalysisText::HeuristicNote));
    }
    ComboBox2->setEnabled(object && ComboBox3->currentIndex() == 0);
    for (QPushButton* b : {Button1, Button2}) b->setEnabled(object != nullptr);
    MapView1->setMap(
        object ? std::make_unique<SurveyMap>(
                     *object, partner >= 0 ? &objects_[std::size_t(partner)] : nullptr, mapOptions())
               : nullptr);

    showStatistics(object, t.values);
    Chart1->setObject(object, t.values, lang_);
    Chart2->setObject(object, t.values, lang_);
    showRepeatsAndSteps(object);
}

void AnalysisWindow::showStatistics(const SurveyObject* object, const PotentialThresholds& thresholds)
{
    StringGrid1->setRowCount(0);
    if (object) {
        const auto rows = StatisticsRows(*object, thresholds, lang_, ToleranceOf(recordOf(currentObject())));
        StringGrid1->setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r) {
            StringGrid1->setItem(r, 0, new QTableWidgetItem(rows[std::size_t(r)].first));
            auto* value = new QTableWidgetItem(rows[std::size_t(r)].second);
            value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            StringGrid1->setItem(r, 1, value);
        }
    }
    StringGrid1->setFixedHeight(
        StringGrid1->verticalHeader()->defaultSectionSize() * std::max(1, StringGrid1->rowCount()) + 4);
}

void AnalysisWindow::showRepeatsAndSteps(const SurveyObject* object)
{
    const QString steps = object ? StepsChangeText(*object, mapOptions().length, lang_) : QString();
    Label17->setText(steps);
    Label17->setVisible(!steps.isEmpty());
    const TextTable table =
        object
            ? RepeatTableTexts(*object, CheckRepeats(*object, ToleranceOf(recordOf(currentObject()))), lang_)
            : TextTable{};
    StringGrid2->setRowCount(0);
    StringGrid2->setHorizontalHeaderLabels(table.header);
    StringGrid2->setRowCount(int(table.rows.size()));
    for (int r = 0; r < int(table.rows.size()); ++r)
        for (int c = 0; c < int(table.rows[std::size_t(r)].size()); ++c) {
            auto* item = new QTableWidgetItem(table.rows[std::size_t(r)][c]);
            if (table.flagged[std::size_t(r)]) item->setForeground(QColor(0xb2, 0x18, 0x2b));
            StringGrid2->setItem(r, c, item);
        }
    Label18->setVisible(!table.rows.empty());
    StringGrid2->setVisible(!table.rows.empty());
}

void AnalysisWindow::ListBox1Click()
{
    // Each survey pair starts from its own alignment.
    const int k = currentObject();
    const int partner = PartnerOf(objects_, k);
    if (partner >= 0) {
        const SurveyObject& a = objects_[std::size_t(k)];
        const SurveyObject& b = objects_[std::size_t(partner)];
        const bool potential = a.sensor == SensorKind::Potential;
        const QSignalBlocker block(ComboBox4);
        ComboBox4->setCurrentIndex(int(DefaultAlignment(potential ? a : b, potential ? b : a)));
    }
    refresh();
}

template <class Change> void AnalysisWindow::changeCurrentRecord(Change change, bool save)
{
    if (currentObject() < 0) return;
    SurveyRecord record = currentRecord();
    change(record);
    storeRecord(record, save);
    refresh();
}

void AnalysisWindow::ThresholdEdited()
{
    changeCurrentRecord([&](SurveyRecord& r) {
        r.thresholdSource = ThresholdSource::Engineer;
        r.thresholds = EngineerThresholds({}, SpinEdit2->value(), SpinEdit3->value()).values;
    });
}

void AnalysisWindow::ChartThresholdDragged(int which, double mV)
{
    PotentialThresholds t = thresholds().values;
    (which == 0 ? t.upper : t.lower) = mV;
    // Kept while the threshold moves, saved when it is let go.
    changeCurrentRecord(
        [&](SurveyRecord& r) {
            r.thresholdSource = ThresholdSource::EngineerFromDistribution;
            r.thresholds = EngineerThresholds({}, t.upper, t.lower).values;
        },
        false);
}

void AnalysisWindow::ChartThresholdDropped()
{
    changeCurrentRecord([](SurveyRecord&) {});
}

void AnalysisWindow::Button5Click()
{
    changeCurrentRecord([](SurveyRecord& r) { r.thresholdSource = ThresholdSource::Standard; });
}

void AnalysisWindow::ComboBox1Change()
{
    changeCurrentRecord([&](SurveyRecord& r) {
        r.electrode =
            ReferenceElectrode(Electrode(std::max(0, ComboBox1->currentIndex())), SpinEdit4->value());
    });
}

void AnalysisWindow::SpinEdit4Change()
{
    changeCurrentRecord(
        [&](SurveyRecord& r) { r.electrode = ReferenceElectrode(Electrode::Other, SpinEdit4->value()); });
}

void AnalysisWindow::Edit1Change()
{
    if (Edit1->text() == recordOf(currentObject()).thresholdReason) return; // focus left, nothing typed
    changeCurrentRecord([&](SurveyRecord& r) { r.thresholdReason = Edit1->text(); });
}

void AnalysisWindow::ComboBox4Change() { refresh(); }
void AnalysisWindow::ComboBox2Change() { refresh(); }
void AnalysisWindow::ComboBox3Change() { refresh(); }

void AnalysisWindow::SpinEdit1Change()
{
    if (const int k = currentObject(); k >= 0)
        intervals_[std::size_t(objects_[std::size_t(k)].sensor)] = SpinEdit1->value();
    refresh();
}

bool AnalysisWindow::writeMap(const QString& fileName)
{
    const SurveyMap* map = MapView1->map();
    if (!map) return false;
    const QSize size(1400, 950);
    const QString title = objects_[std::size_t(currentObject())].name.trimmed();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (QFileInfo(fileName).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        SvgRequest svg{fileName, &buffer, size, QRect(QPoint(0, 0), size), title, [&](QPainter& p) {
                           p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
                           map->paint(p, QRectF(10, 10, size.width() - 20, size.height() - 20), 1.4);
                       }};
        if (!WriteSvg(svg, lang_) || bytes.isEmpty()) return false;
        saveFile(fileName, bytes);
        return true;
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        map->paint(p, QRectF(10, 10, size.width() - 20, size.height() - 20), 1.4);
    }
    if (!image.save(&buffer, "PNG")) return false;
    saveFile(fileName, bytes);
    return true;
}

void AnalysisWindow::saveFile(const QString& fileName, const QByteArray& bytes)
{
    SaveInBackground(
        this, [fileName, bytes] { return SaveWholeFile(fileName, bytes); },
        [this, fileName](const SaveResult& result) {
            if (!result)
                ErrorBox(textOf(MainText::SaveFailed) + QLatin1Char('\n') +
                             QDir::toNativeSeparators(fileName) + QLatin1Char('\n') +
                             SaveReasonText(result, lang_),
                         lang_);
        });
}

void AnalysisWindow::Button1Click()
{
    if (currentObject() < 0) return;
    QFileDialog dialog(this, QString(textOf(AnalysisText::SaveMap)).remove(QStringLiteral("...")), QString(),
                       textOf(AnalysisText::PngFilter) + QStringLiteral(";;") +
                           textOf(AnalysisText::SvgFilter));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString name = dialog.selectedFiles().first();
    if (QFileInfo(name).suffix().isEmpty())
        name += dialog.selectedNameFilter().contains(QLatin1String("svg")) ? QStringLiteral(".svg")
                                                                           : QStringLiteral(".png");
    if (!writeMap(name)) ErrorBox(textOf(MainText::SaveFailed) + QLatin1Char('\n') + name, lang_);
}

void AnalysisWindow::Button2Click()
{
    const int k = currentObject();
    if (k < 0) return;
    QApplication::clipboard()->setText(StatisticsTsv(objects_[std::size_t(k)], thresholds(), lang_));
}

bool AnalysisWindow::chooseReport()
{
    ReportDialog dialog(lang_, GroupForReport(objects_, records_, lang_),
                        TickedAtFirst(objects_, records_, currentObject()),
                        LoadReportIssue(recordPath_, QDate::currentDate()), this);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList missing = setReportChoice(dialog.chosen(), dialog.issue());
    if (missing.isEmpty()) return true;
    QMessageBox refused(QMessageBox::Warning, textOf(ReportText::RefusedCaption),
                        textOf(ReportText::RefusedIntro) + QStringLiteral("\n• ") +
                            missing.join(QStringLiteral("\n• ")),
                        QMessageBox::NoButton, this);
    refused.setObjectName(QStringLiteral("ReportRefused"));
    QPushButton* draft = refused.addButton(textOf(ReportText::PrintDraft), QMessageBox::AcceptRole);
    refused.addButton(textOf(ExchangeText::Cancel), QMessageBox::RejectRole);
    refused.exec();
    return refused.clickedButton() == draft;
}

QStringList AnalysisWindow::setReportChoice(const std::vector<int>& chosen, const ReportIssue& issue)
{
    reportChosen_ = chosen;
    reportIssue_ = issue;
    // What was typed is kept in the record file, saved in turn with the records.
    if (recordPath_.isEmpty()) recordPath_ = RecordFilePath(QString());
    SaveInBackground(
        this, [path = recordPath_, issue] { return SaveReportIssue(path, issue); },
        [this, path = recordPath_](const SaveResult& result) {
            if (!result)
                ErrorBox(textOf(AnalysisText::RecordNotSaved)
                             .arg(QDir::toNativeSeparators(path), SaveReasonText(result, lang_)),
                         lang_);
        });
    const QStringList missing = MissingForReport(reportChosen_, objects_, records_, lang_);
    reportDraft_ = !missing.isEmpty();
    return missing;
}

std::vector<SurveyObject> AnalysisWindow::reportSurveys() const
{
    std::vector<SurveyObject> chosen;
    for (int k : reportChosen_)
        if (k >= 0 && k < int(objects_.size())) chosen.push_back(objects_[std::size_t(k)]);
    return chosen;
}

ReportOptions AnalysisWindow::reportOptions() const
{
    ReportOptions options;
    options.map = mapOptions();
    options.printedAt = QDateTime::currentDateTime();
    options.records = records_;
    options.issue = reportIssue_;
    options.draft = reportDraft_;
    options.sourceFile = projectPath_;
    options.program = QStringLiteral("lm11 " LM11_VERSION);
    return options;
}

void AnalysisWindow::paintReport(QPagedPaintDevice& device, const PrintRun& run)
{
    const int from = run.fromPage > 0 ? run.fromPage : 1;
    const int to = run.toPage > 0 ? run.toPage : INT_MAX;
    PaintSurveyReport(device, table_, reportSurveys(), reportOptions(), from, to);
}

void AnalysisWindow::Button3Click()
{
    // Without the printing module there is no preview: the user hears so before choosing.
    QString noModule;
    const bool canPreview = PrintModuleOnDemand(noModule) != nullptr;
    if (canPreview && !chooseReport()) return;
    const QString title =
        textOf(MainText::Caption).trimmed() + QStringLiteral(" — ") + textOf(AnalysisText::ReportTitle);
    PreviewRequest request;
    request.parent = this;
    request.objectName = QStringLiteral("PrintPreview1");
    request.windowTitle = title;
    request.docName = title;
    request.setUp = [](QPagedPaintDevice& device) { SetUpSurveyReportPage(device); };
    request.paint = [this](QPagedPaintDevice& device, const PrintRun& run) { paintReport(device, run); };
    ShowPrintPreview(request, lang_);
}

bool AnalysisWindow::writeReportPdf(const QString& fileName)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        if (!writer.pageLayout().isValid()) return false;
        writer.setResolution(300);
        writer.setTitle(textOf(MainText::Caption).trimmed() + QStringLiteral(" — ") +
                        textOf(AnalysisText::ReportTitle));
        writer.setCreator(textOf(MainText::Caption).trimmed());
        SetUpSurveyReportPage(writer);
        if (PaintSurveyReport(writer, table_, reportSurveys(), reportOptions()) <= 0) return false;
    }
    // The document is complete once its writer has gone.
    if (bytes.isEmpty()) return false;
    saveFile(fileName, bytes);
    return true;
}

void AnalysisWindow::Button4Click()
{
    if (!chooseReport()) return;
    QFileDialog dialog(this, QString(textOf(AnalysisText::ReportPdf)).remove(QStringLiteral("...")),
                       QString(), textOf(AnalysisText::PdfFilter));
    dialog.setObjectName(QStringLiteral("SaveDialog2"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString name = dialog.selectedFiles().first();
    if (!writeReportPdf(name)) ErrorBox(textOf(MainText::SaveFailed) + QLatin1Char('\n') + name, lang_);
}

void OpenAnalysisWindow(QWidget* parent, const ArchiveTable& table, int lang, const QString& projectPath)
{
    const SurfacesResult built = buildSurfaces(table, lang);
    if (const auto& error = built.error) {
        // The cell that stops the diagram stops the analysis too, named the same way.
        QString heading = table.cell(error->column, 0).trimmed();
        if (heading.isEmpty()) heading = HeaderText(error->column, lang);
        ErrorBox(InvalidCellMessage(*error, heading, lang), lang);
        return;
    }
    AnalysisWindow form(table, BlocksOfSurfaces(built.surfaces), lang, parent);
    form.setProjectPath(projectPath);
    form.exec();
}

void AnalysisWindow::setProjectPath(const QString& projectPath)
{
    projectPath_ = projectPath;
    recordPath_ = RecordFilePath(projectPath);
    RecordsLoad load = LoadRecords(recordPath_);
    records_ = std::move(load.records);
    visitEdits_ = LoadVisitEdits(recordPath_);
    if (!visitEdits_.empty()) {
        const int shown = currentObject();
        const QString key = shown >= 0 ? SurveyKey(objects_[std::size_t(shown)]) : QString();
        regroup([&](const SurveyObject& o) { return SurveyKey(o) == key; });
    }
    movedDayKeys_ = MigrateDayKeys(records_, objects_);
    Label12->setText(load.error.isEmpty() ? QString() : textOf(AnalysisText::RecordDamaged).arg(load.error));
    Label12->setVisible(!load.error.isEmpty());
    refresh();
}

QString AnalysisWindow::recordProblem() const { return Label12->isHidden() ? QString() : Label12->text(); }

SurveyRecord AnalysisWindow::currentRecord() const
{
    const int k = currentObject();
    SurveyRecord r;
    if (k >= 0) {
        const auto it = records_.find(SurveyKey(objects_[std::size_t(k)]));
        if (it != records_.end()) r = it->second;
    }
    const MapOptions o = mapOptions();
    r.unit = o.length;
    r.orientation = o.orientation;
    return r;
}

void AnalysisWindow::setCurrentRecord(const SurveyRecord& record)
{
    if (currentObject() < 0) return;
    storeRecord(record, true);
    refresh();
}

void AnalysisWindow::storeRecord(const SurveyRecord& record, bool save)
{
    const int k = currentObject();
    if (k < 0) return;
    const QString key = SurveyKey(objects_[std::size_t(k)]);
    records_[key] = record;
    if (!save) return;
    if (recordPath_.isEmpty()) recordPath_ = RecordFilePath(QString());
    // Each change puts this survey's record into the file as it is then, beside the records other
    // reads keep there; the window's saves run in order, so the last change is the one kept.
    const QString path = recordPath_;
    SaveInBackground(
        this, [path, key, record, dropped = movedDayKeys_] { return SaveRecord(path, key, record, dropped); },
        [this, path](const SaveResult& result) {
            Label12->setText(result
                                 ? QString()
                                 : textOf(AnalysisText::RecordNotSaved)
                                       .arg(QDir::toNativeSeparators(path), SaveReasonText(result, lang_)));
            Label12->setVisible(!result);
        });
}

void AnalysisWindow::GeometryChange()
{
    const MapOptions o = mapOptions();
    lastUnit_ = o.length;
    lastOrientation_ = o.orientation;
    // A survey with a record keeps the unit and orientation it is drawn in.
    const int k = currentObject();
    if (k >= 0) {
        const auto it = records_.find(SurveyKey(objects_[std::size_t(k)]));
        if (it != records_.end() &&
            (it->second.unit != o.length || !(it->second.orientation == o.orientation))) {
            SurveyRecord r = it->second;
            r.unit = o.length;
            r.orientation = o.orientation;
            storeRecord(r, true);
        }
    }
    refresh();
}

void AnalysisWindow::Button6Click()
{
    if (currentObject() < 0) return;
    SurveyRecordDialog dialog(currentRecord(), lang_, this);
    if (dialog.exec() == QDialog::Accepted) setCurrentRecord(dialog.record());
}

bool AnalysisWindow::writeCsv(const QString& fileName)
{
    const int k = currentObject();
    if (k < 0) return false;
    const SurveyObject& survey = objects_[std::size_t(k)];
    const MapOptions o = mapOptions();
    const PotentialThresholds t = o.potentialThresholds();
    const auto classOf = [&](double v) -> QString {
        if (survey.sensor == SensorKind::Potential)
            return textOf(AnalysisText::PotentialClassNames[std::size_t(ClassifyPotential(v, t))]);
        if (survey.sensor == SensorKind::Resistance)
            return textOf(AnalysisText::ResistivityClassNames[std::size_t(ClassifyResistivity(v))]);
        return QString();
    };
    saveFile(fileName, SurveyCsv(survey, o.length, o.orientation, classOf, lang_).toUtf8());
    return true;
}

void AnalysisWindow::Button7Click()
{
    const QString name = QFileDialog::getSaveFileName(this, textOf(AnalysisText::CsvButton), QString(),
                                                      textOf(AnalysisText::CsvFilter));
    if (name.isEmpty()) return;
    if (!writeCsv(name)) ErrorBox(textOf(MainText::SaveFailed) + QLatin1Char('\n') + name, lang_);
}

void AnalysisWindow::regroup(const std::function<bool(const SurveyObject&)>& shown)
{
    objects_ = GroupSurveys(table_, visitEdits_);
    reportChosen_.clear(); // indices into the surveys as they were
    fillList();
    int row = -1;
    for (int k = 0; k < int(objects_.size()) && row < 0; ++k)
        if (!objects_[std::size_t(k)].points.empty() && shown(objects_[std::size_t(k)])) row = k;
    for (int k = 0; k < int(objects_.size()) && row < 0; ++k)
        if (!objects_[std::size_t(k)].points.empty()) row = k;
    {
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(row);
    }
    ListBox1Click();
}

void AnalysisWindow::changeVisits(const std::function<void(VisitEdits&)>& change)
{
    change(visitEdits_);
    if (recordPath_.isEmpty()) recordPath_ = RecordFilePath(QString());
    // The change, not the window's list, goes into the file: edits another window keeps there stay.
    const QString path = recordPath_;
    SaveInBackground(
        this, [path, change] { return SaveVisitEdits(path, change); },
        [this, path](const SaveResult& result) {
            if (result) return;
            Label12->setText(textOf(AnalysisText::VisitEditsNotSaved)
                                 .arg(QDir::toNativeSeparators(path), SaveReasonText(result, lang_)));
            Label12->setVisible(true);
        });
}

void AnalysisWindow::Button8Click()
{
    const int k = currentObject();
    const int previous = PreviousVisit(objects_, k);
    if (k < 0 || previous < 0) return;
    const QString earlier = SurveyKey(objects_[std::size_t(previous)]);
    const QString later = SurveyKey(objects_[std::size_t(k)]);
    changeVisits([earlier, later](VisitEdits& edits) { JoinVisits(edits, earlier, later); });
    regroup([&](const SurveyObject& o) { return SurveyKey(o) == earlier; });
    // The joined survey keeps the earlier visit's key; the later visit's record goes with it
    // where the earlier one has none (and stays under its own key for a split back).
    const int joined = currentObject();
    const auto record = records_.find(later);
    if (joined >= 0 && SurveyKey(objects_[std::size_t(joined)]) == earlier && !records_.contains(earlier) &&
        record != records_.end())
        setCurrentRecord(SurveyRecord(record->second));
}

void AnalysisWindow::Button9Click()
{
    const int k = currentObject();
    if (k < 0) return;
    std::vector<QDate> days = MeasurementDays(table_, objects_[std::size_t(k)]);
    if (days.size() < 2) return;
    days.erase(days.begin()); // at its first day nothing would be left before the split
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SplitDialog1"));
    dialog.setWindowTitle(textOf(AnalysisText::SplitDayTitle));
    auto* day = new QComboBox(&dialog);
    day->setObjectName(QStringLiteral("ComboBox6"));
    for (const QDate& d : days) day->addItem(d.toString(QStringLiteral("dd.MM.yyyy")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(LabelFor(&dialog, lang_, "Label19", AnalysisText::SplitDayLabel, day));
    column->addWidget(day);
    column->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || day->currentIndex() < 0) return;
    const QDate at = days[std::size_t(day->currentIndex())];
    const SurveyObject split = objects_[std::size_t(k)];
    const QString key = SurveyKey(split);
    changeVisits([key, at](VisitEdits& edits) { SplitVisit(edits, key, at); });
    // Shown: the visit that begins at the day.
    regroup([&](const SurveyObject& o) {
        return o.sensor == split.sensor && SameObjectName(o.name, split.name) && o.first.date() == at;
    });
}
