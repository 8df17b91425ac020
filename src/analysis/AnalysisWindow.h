#pragma once
// The analysis window: the survey objects of the archive table, the selected object's map,
// its statistics, histogram and cumulative curve, its evaluation (reference electrode and
// thresholds, kept in its record), exports and the survey report. Everything it shows is computed
// by the analysis library; the window only holds the user's choices.
#include "DistributionView.h"
#include "MapPainter.h"
#include "RepeatCheck.h"
#include "ReportChoice.h"
#include "Survey.h"
#include "SurveyMapView.h"
#include "SurveyRecord.h"
#include "SurveyReport.h"
#include "archive/ArchiveTable.h"
#include "texts/TextPair.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPagedPaintDevice;
struct PrintRun;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;

class AnalysisWindow : public QDialog {
    Q_OBJECT
public:
    /// Reads the surveys of `table` (GroupSurveys: whatever the row order; the diagram's blocks
    /// are not the analysis's grouping). Its texts are in language `lang` (0 Russian, 1 English).
    AnalysisWindow(const ArchiveTable& table, const std::vector<RowBlock>& blocks, int lang,
                   QWidget* parent = nullptr);
    ~AnalysisWindow() override;

    const std::vector<SurveyObject>& objects() const { return objects_; }
    int currentObject() const;
    /// The survey whose record evaluates the potentials shown: the selected potential survey,
    /// or in the combined view of a resistivity survey its potential survey; -1 for none.
    int evaluatedObject() const;
    /// The electrode of the evaluated survey's record.
    Electrode electrode() const;
    /// The evaluated survey's thresholds: the ASTM C876 limits of its electrode until the
    /// engineer types or drags others for it.
    ThresholdsInForce thresholds() const;
    /// Alignment of the combined view, the survey pair's own until the user picks the other one.
    SeriesAlignment alignment() const;
    MapOptions mapOptions() const;

    /// Makes the report of the surveys `chosen` (indices into objects()) issued as `issue`, as the
    /// report dialog does: `issue` is kept in the record file, and a report that lacks something
    /// is marked as a draft. Returns what it lacks (MissingForReport).
    QStringList setReportChoice(const std::vector<int>& chosen, const ReportIssue& issue);
    /// Reads the survey records kept beside the project saved at `projectPath` (empty for an
    /// unsaved read), and groups the surveys again with the visits joined and split by hand that
    /// the file keeps. A damaged record file is reported in the window and left as it is.
    void setProjectPath(const QString& projectPath);
    /// The record of the selected survey (with its unit and orientation).
    SurveyRecord currentRecord() const;
    /// Stores the selected survey's record, shows its evaluation and saves the record file off
    /// the window thread; a save that fails is reported in the window with its reason and file
    /// (recordProblem).
    void setCurrentRecord(const SurveyRecord& record);
    /// Saves the selected survey's grid as CSV; false when there is no survey. The file is
    /// written off the window thread; a save that fails is told in an error box with its
    /// reason and file. BackgroundSave::Pending says when it has ended.
    bool writeCsv(const QString& fileName);
    /// What the window reports about the record file (damaged, not saved); empty when all is well.
    QString recordProblem() const;

    /// Saves the report as a PDF file; false when it could not be made. Saved as writeCsv.
    bool writeReportPdf(const QString& fileName);
    /// Saves the map as PNG or SVG by the file's extension; false when it could not be painted.
    /// Saved as writeCsv.
    bool writeMap(const QString& fileName);

public slots:
    void ListBox1Click();
    void ComboBox1Change(); // electrode picked
    void SpinEdit4Change(); // offset of an "other" electrode
    void Edit1Change();     // reason for the engineer's thresholds
    void ComboBox2Change();
    void ComboBox3Change();
    void SpinEdit1Change();
    void ThresholdEdited(); // upper or lower threshold typed
    void ComboBox4Change(); // series alignment
    void Button5Click();    // back to the ASTM C876 thresholds
    void ChartThresholdDragged(int which, double mV);
    void ChartThresholdDropped();
    void Button1Click();   // save map
    void Button2Click();   // copy statistics
    void Button3Click();   // report preview
    void Button4Click();   // report to PDF
    void GeometryChange(); // unit, mirrors, turn or automatic interval
    void Button6Click();   // survey record dialog
    void Button7Click();   // grid to CSV
    void Button8Click();   // join with the previous visit
    void Button9Click();   // split at a day

private:
    void createListAndViews();
    void fillList();
    /// Groups the table again with the user's visit edits and selects the first survey `shown`
    /// accepts, else the first that has readings.
    void regroup(const std::function<bool(const SurveyObject&)>& shown);
    /// Changes the visit edits by `change` and saves the change into the record file off the
    /// window thread.
    void changeVisits(const std::function<void(VisitEdits&)>& change);
    void createEvaluationControls();
    void createOtherControls();
    void layOut();
    void connectControls();
    void refresh();
    void refreshGeometry(const SurveyObject* object);
    void refreshEvaluation(const SurveyObject* object, int partner);
    void refreshFigures(const SurveyObject* object, int partner, const ThresholdsInForce& t);
    /// The record kept for survey `k`, or a blank one.
    SurveyRecord recordOf(int k) const;
    /// Changes the selected survey's record by `change`; saved now, or when `save` is false at
    /// the next save (a threshold being dragged is saved when let go).
    template <class Change> void changeCurrentRecord(Change change, bool save = true);
    void storeRecord(const SurveyRecord& record, bool save);
    void showStatistics(const SurveyObject* object, const PotentialThresholds& thresholds);
    void showRepeatsAndSteps(const SurveyObject* object);
    QVBoxLayout* centreColumn(const QFont& bold, int tableHeight);
    void saveFile(const QString& fileName, const QByteArray& bytes);
    /// Asks which surveys go into the report and who issues it (kept in the record file); a
    /// report that lacks something is refused with the list, or marked as a draft when the user
    /// asks for one. False when the user cancels.
    bool chooseReport();
    ReportOptions reportOptions() const;
    std::vector<SurveyObject> reportSurveys() const;
    void paintReport(QPagedPaintDevice& device, const PrintRun& run);
    const QString& textOf(const TextPair& pair) const { return pair[lang_]; }

    int lang_;
    ArchiveTable table_; // the table as it was when the window opened
    std::vector<SurveyObject> objects_;
    std::vector<int> intervals_; // iso-line interval per sensor kind
    QString projectPath_;        ///< the project the table was read from; empty for an unsaved read
    QString recordPath_;
    SurveyRecords records_;
    /// The report being printed: its surveys, who issues it, whether it is a draft.
    std::vector<int> reportChosen_;
    ReportIssue reportIssue_;
    bool reportDraft_ = false;
    VisitEdits visitEdits_;             ///< visits joined and split by hand, as the record file keeps them
    std::vector<QString> movedDayKeys_; ///< version-1 keys moved to their survey's key, dropped on save
    // Unit and orientation for a survey that has no record yet: the last ones chosen.
    LengthUnit lastUnit_ = LengthUnit::Centimetre;
    Orientation lastOrientation_;

    QListWidget* ListBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr; // electrode
    QSpinBox* SpinEdit4 = nullptr;  // offset of an "other" electrode to Cu/CuSO4
    QLabel* Label14 = nullptr;      // an older record's electrode, not confirmed
    QLineEdit* Edit1 = nullptr;     // reason for the engineer's thresholds
    QComboBox* ComboBox2 = nullptr; // fill
    QComboBox* ComboBox3 = nullptr; // values or combined risk
    QSpinBox* SpinEdit1 = nullptr;  // iso-line interval
    QSpinBox* SpinEdit2 = nullptr;  // upper threshold
    QSpinBox* SpinEdit3 = nullptr;  // lower threshold
    QLabel* Label7 = nullptr;       // where the thresholds come from
    QComboBox* ComboBox4 = nullptr; // series alignment of the combined view
    QLabel* Label8 = nullptr;       // pairing counts and the heuristic's note
    QPushButton* Button5 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QComboBox* ComboBox5 = nullptr; // length unit
    QCheckBox* CheckBox1 = nullptr; // mirror X
    QCheckBox* CheckBox2 = nullptr; // mirror Y
    QCheckBox* CheckBox3 = nullptr; // turn by 90°
    QCheckBox* CheckBox4 = nullptr; // automatic iso-line interval
    QCheckBox* CheckBox5 = nullptr; // continuous scale common to all surveys of the sensor
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr; // join with the previous visit
    QPushButton* Button9 = nullptr; // split at a day
    QLabel* Label12 = nullptr;      // record file problems
    SurveyMapView* MapView1 = nullptr;
    QLabel* Label6 = nullptr; // statistics heading
    QTableWidget* StringGrid1 = nullptr;
    QLabel* Label17 = nullptr;           // steps that change between series
    QLabel* Label18 = nullptr;           // heading of the replaced readings
    QTableWidget* StringGrid2 = nullptr; // replaced readings
    DistributionView* Chart1 = nullptr;
    DistributionView* Chart2 = nullptr;
};

/// The Analysis command: a fresh analysis window over `table` in language `lang`, shown modally.
void OpenAnalysisWindow(QWidget* parent, const ArchiveTable& table, int lang,
                        const QString& projectPath = QString());
