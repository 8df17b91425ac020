#include "AnalysisTexts.h"

namespace AnalysisText {
const TextPair MenuItem{"Анализ", "Analysis"};
const TextPair Caption{"Анализ обследования", "Survey analysis"};
const TextPair Objects{"Объекты", "Objects"};
const TextPair Electrode{"Электрод сравнения", "Reference electrode"};
const TextPair Fill{"Заливка", "Fill"};
const TextPair View{"Вид", "View"};
const TextPair Interval{"Изолинии через", "Iso-lines every"};
const TextPair IntervalNone{"только пороги", "thresholds only"};
const std::array<TextPair, 5> Electrodes{{
    {"Cu/CuSO4", "Cu/CuSO4"},
    {"Ag/AgCl, насыщ. KCl", "Ag/AgCl, saturated KCl"},
    {"Ag/AgCl, 1 M KCl", "Ag/AgCl, 1 M KCl"},
    {"Насыщ. каломельный", "Saturated calomel"},
    {"Другой", "Other"},
}};
const std::array<TextPair, 5> ElectrodeShortNames{{
    {"Cu/CuSO4", "Cu/CuSO4"},
    {"Ag/AgCl (насыщ. KCl)", "Ag/AgCl (sat. KCl)"},
    {"Ag/AgCl (1 M KCl)", "Ag/AgCl (1 M KCl)"},
    {"Hg/Hg2Cl2 (насыщ. KCl)", "Hg/Hg2Cl2 (sat. KCl)"},
    {"другой электрод", "other electrode"},
}};
const TextPair FillClasses{"По классам", "By class"};
const TextPair FillContinuous{"Непрерывная шкала", "Continuous scale"};
const TextPair ViewValues{"Значения", "Values"};
const TextPair ViewCombined{"Совмещённый риск", "Combined risk"};
const TextPair SaveMap{"Сохранить карту...", "Save map..."};
const TextPair CopyStatistics{"Копировать статистику", "Copy statistics"};
const TextPair Report{"Отчёт...", "Report..."};
const TextPair ReportPdf{"Отчёт в PDF...", "Report to PDF..."};
const TextPair PotentialClasses{"Классы потенциала (ASTM C876)", "Potential classes (ASTM C876)"};
const TextPair ResistivityClasses{"Риск по сопротивлению (RILEM TC 154)", "Resistivity risk (RILEM TC 154)"};
const TextPair CombinedRiskTitle{"Совмещённый риск", "Combined risk"};
const TextPair RiskMatrix{"Матрица риска: потенциал × сопротивление", "Risk matrix: potential × resistivity"};
const std::array<TextPair, 3> PotentialClassNames{{
    {"коррозия маловероятна (90 %)", "corrosion unlikely (90 %)"},
    {"неопределённо", "uncertain"},
    {"коррозия вероятна (90 %)", "corrosion likely (90 %)"},
}};
const std::array<TextPair, 4> ResistivityClassNames{{
    {"пренебрежимый", "negligible"},
    {"низкий", "low"},
    {"умеренный", "moderate"},
    {"высокий", "high"},
}};
const std::array<TextPair, 6> RiskNames{{
    {"низкий", "low"},
    {"умеренный", "moderate"},
    {"высокий", "high"},
    {"очень высокий", "severe"},
    {"нет потенциала", "no potential reading"},
    {"нет сопротивления", "no resistivity reading"},
}};
const std::array<TextPair, 3> SensorNames{{
    {"Потенциал", "Potential"},
    {"Сопротивление", "Resistivity"},
    {"Другой датчик", "Other sensor"},
}};
const TextPair UnitMv{"мВ", "mV"};
const TextPair UnitKOhmCm{"кОм·см", "kOhm·cm"};
const TextPair MeasuredPoint{"точка измерения", "measured point"};
const TextPair IsoLine{"изолиния", "iso-line"};
const TextPair ThresholdLine{"граница класса", "class threshold"};
const TextPair NoData{"нет данных", "no data"};
const TextPair NoClasses{"Классы не заданы для этого датчика", "No classes for this sensor"};
const TextPair Count{"Количество", "Count"};
const TextPair Mean{"Среднее", "Mean"};
const TextPair Median{"Медиана", "Median"};
const TextPair StdDev{"Стандартное отклонение", "Standard deviation"};
const TextPair Minimum{"Минимум", "Minimum"};
const TextPair Maximum{"Максимум", "Maximum"};
const TextPair Unreadable{"Строк без числа", "Rows without a number"};
const TextPair Share{"Доля точек", "Share of points"};
const TextPair Statistics{"Статистика", "Statistics"};
const TextPair Histogram{"Гистограмма", "Histogram"};
const TextPair Cumulative{"Кумулятивная частота", "Cumulative frequency"};
const TextPair Readings{"Число точек", "Readings"};
const TextPair Percent{"%", "%"};
const TextPair ReportTitle{"Отчёт об обследовании", "Survey report"};
const TextPair Page{"Страница %1 из %2", "Page %1 of %2"};
const TextPair ElectrodeLine{"Электрод сравнения: %1", "Reference electrode: %1"};
const TextPair ThresholdsLine{"Пороги классов: %1 / %2 мВ", "Class thresholds: %1 / %2 mV"};
const TextPair DatesLine{"Измерения: %1 – %2", "Measured: %1 – %2"};
const TextPair DatesUnknown{"Даты измерений не прочитаны", "Measurement dates not readable"};
const TextPair StepsLine{"Шаг по X %1 %3, шаг по Y %2 %3", "Step X %1 %3, step Y %2 %3"};
const TextPair PointsLine{"%1, %2: %3 точек", "%1, %2: %3 points"};
const TextPair NoObjects{"В таблице нет числовых измерений", "The table holds no readable measurements"};
const TextPair PngFilter{"Рисунок PNG (*.png)", "PNG image (*.png)"};
const TextPair SvgFilter{"Рисунок SVG (*.svg)", "SVG image (*.svg)"};
const TextPair PdfFilter{"Документ PDF (*.pdf)", "PDF document (*.pdf)"};
const TextPair PercentileLabel{"%1-й процентиль", "%1th percentile"};
const TextPair Replaced{"Заменено повторными измерениями", "Replaced by a later reading"};
const TextPair ThresholdSourceStandard{"пределы ASTM C876", "limits of ASTM C876"};
const TextPair ThresholdSourceEngineer{"задано инженером", "set by the engineer"};
const TextPair ThresholdSourceLine{"Источник порогов: %1", "Thresholds: %1"};
const TextPair ThresholdUpper{"Верхний порог, мВ", "Upper threshold, mV"};
const TextPair ThresholdLower{"Нижний порог, мВ", "Lower threshold, mV"};
const TextPair ThresholdsReset{"Пороги ASTM C876", "ASTM C876 thresholds"};
const TextPair ResistivityBasis{
    "Метод Веннера, бетон на портландцементе при 20 °C; ровно 10 кОм·см — высокий риск",
    "Wenner probe, OPC concrete at 20 °C; exactly 10 kOhm·cm counts as high"};
const TextPair PercentileRule{
    "Процентили: линейная интерполяция между порядковыми статистиками (Hyndman–Fan, тип 7)",
    "Percentiles: linear interpolation between order statistics (Hyndman–Fan type 7)"};
const TextPair Alignment{"Совмещение серий", "Series alignment"};
const TextPair AlignByNumber{"по номеру серии", "by series number"};
const TextPair AlignByOrder{"по порядку серий", "by series order"};
const TextPair HeuristicNote{"Матрица совмещённого риска — собственная эвристика lm11, а не стандарт",
                             "The combined risk matrix is lm11's own heuristic, not a standard"};
const TextPair PairedLine{"Доли по %1 точкам с обоими измерениями",
                          "Shares over %1 positions with both readings"};
const TextPair UnpairedLine{"Без пары: %1 только потенциал, %2 только сопротивление",
                            "Unpaired: %1 potential only, %2 resistivity only"};
const TextPair BreakOut{"Места вскрытия (худший класс)", "Break-out positions (worst class)"};
const TextPair BreakOutNone{"Нет точек в худшем классе", "No position in the worst class"};
const TextPair LengthUnitLabel{"Единица шага X/Y", "Unit of Step X/Y"};
const TextPair FlipX{"Отразить X", "Mirror X"};
const TextPair FlipY{"Отразить Y", "Mirror Y"};
const TextPair Turn90{"Повернуть на 90°", "Turn by 90°"};
const TextPair IntervalAutomatic{"Интервал изолиний автоматически", "Iso-line interval automatic"};
const TextPair OrientationLine{"Ориентация: %1", "Orientation: %1"};
const TextPair UnitLine{"Шаги X/Y в %1, точка 1 серии 1 в начале координат (0, 0)",
                        "Steps X/Y in %1, point 1 of series 1 at the origin (0, 0)"};
const TextPair RecordButton{"Паспорт обследования...", "Survey record..."};
const TextPair RecordTitle{"Паспорт обследования", "Survey record"};
const TextPair CommonScale{"Общая шкала для всех обследований", "One scale for all surveys"};
const TextPair CsvButton{"Сетка в CSV...", "Grid to CSV..."};
const TextPair CsvFilter{"Таблица CSV (*.csv)", "CSV table (*.csv)"};
const TextPair RecordDamaged{"Файл паспортов обследований повреждён и не прочитан: %1",
                             "The survey record file is damaged and was not read: %1"};
const TextPair RecordNotSaved{"Паспорт не сохранён: %1\n%2", "The survey record was not saved: %1\n%2"};
const TextPair RecordEmptyNote{"Паспорт обследования не заполнен", "No survey record was filled in"};
const TextPair RecordHeading{"Паспорт обследования", "Survey record"};
const TextPair PotentialStandard{"Пределы ASTM C876-15, %1", "Limits of ASTM C876-15, %1"};
const TextPair PotentialEvaluation{
    "Пороги по кумулятивному распределению: RILEM TC 154-EMC (Elsener и др., 2003)",
    "Thresholds from the cumulative distribution: RILEM TC 154-EMC (Elsener et al., 2003)"};
const TextPair ResistivityStandard{"RILEM TC 154-EMC (Polder и др., 2000): %1",
                                   "RILEM TC 154-EMC (Polder et al., 2000): %1"};
const TextPair GridSketch{"Схема сетки", "Grid sketch"};
const TextPair SeriesLabel{"серия %1", "series %1"};
const TextPair PointLabel{"точка %1", "point %1"};
const TextPair DistributionTitle{"%1: распределение и места вскрытия",
                                 "%1: distribution and break-out positions"};
const TextPair RepeatTitle{"Повторные измерения", "Repeated readings"};
const TextPair RepeatEarlier{"Прежнее", "Earlier"};
const TextPair RepeatKept{"Оставлено", "Kept"};
const TextPair RepeatTime{"Время", "Time"};
const TextPair RepeatDifference{"Разница", "Difference"};
const TextPair BeyondTolerance{"вне допуска", "beyond tolerance"};
const TextPair WithinTolerance{"в допуске", "within tolerance"};
const TextPair RepeatBeyondRow{"Повторы вне допуска (%1)", "Repeats beyond tolerance (%1)"};
const TextPair RepeatToleranceLine{"Допуск повторяемости: %1; учитывается последнее измерение точки",
                                   "Repeatability tolerance: %1; the latest reading of a position counts"};
const TextPair RepeatsPageTitle{"%1: повторные измерения", "%1: repeated readings"};
const TextPair RepeatsMore{"… и ещё %1 на следующей странице", "… and %1 more on the next page"};
const TextPair SeriesColumn{"Серия", "Series"};
const TextPair PointColumn{"Точка", "Point"};
const TextPair OpeningsTitle{"Предлагаемые места вскрытия (до %1 на класс)",
                             "Suggested openings (up to %1 per class)"};
const TextPair OpeningMark{"В%1", "O%1"};
const TextPair OpeningNumber{"№", "No."};
const TextPair ValueColumn{"Значение", "Value"};
const TextPair ClassColumn{"Класс", "Class"};
const TextPair OpeningsNone{"Нет измерений для вскрытия", "No reading to open at"};
const TextPair StepsChangeNote{"Шаги меняются между сериями, каждая серия размещена со своими шагами: %1",
                               "The steps change between series; each series is placed with its own: %1"};
const TextPair StepsOfSeries{"серия %1: %2 × %3 %4", "series %1: %2 × %3 %4"};
const TextPair StepsOfSeriesRun{"серии %1–%2: %3 × %4 %5", "series %1–%2: %3 × %4 %5"};
const std::array<TextPair, 13> RecordFieldNames{{
    {"Сооружение", "Structure"},
    {"Элемент", "Element"},
    {"Место", "Location"},
    {"Заказчик", "Client"},
    {"Оператор", "Operator"},
    {"Заводской номер прибора", "Instrument serial"},
    {"Контрольное показание электрода", "Electrode check reading"},
    {"Состояние поверхности", "Surface condition"},
    {"Предварительное смачивание", "Pre-wetting"},
    {"Точка подключения к арматуре", "Connection point"},
    {"Проверка непрерывности", "Continuity check"},
    {"Защитный слой", "Cover depth"},
    {"Примечания", "Notes"},
}};
const TextPair OtherElectrodeLine{"другой, %1 мВ от Cu/CuSO4", "other, %1 mV from Cu/CuSO4"};
const TextPair OffsetFromCuCuSO4{"%1, %2 мВ от Cu/CuSO4", "%1, %2 mV from Cu/CuSO4"};
const TextPair ConvertedLimits{"%1: коррозия маловероятна > %2 мВ; неопределённо; вероятна < %3 мВ",
                               "%1: corrosion unlikely > %2 mV; uncertain; likely < %3 mV"};
const TextPair OtherOffset{"Смещение к Cu/CuSO4, мВ", "Offset to Cu/CuSO4, mV"};
const TextPair ElectrodeUnconfirmed{
    "Электрод записан как «%1» и не подтверждён: выберите его из списка",
    "The electrode was written as “%1” and is not confirmed: pick it from the list"};
const TextPair ElectrodeWrittenBefore{"Записано ранее: «%1»", "Written before: “%1”"};
const TextPair ThresholdSourceDistribution{
    "пороги заданы инженером по кумулятивному распределению (RILEM TC 154-EMC)",
    "thresholds set by the engineer from the cumulative distribution (RILEM TC 154-EMC)"};
const std::array<TextPair, 3> ThresholdSourceChoices{{
    {"пределы ASTM C876 для выбранного электрода", "limits of ASTM C876 for the chosen electrode"},
    {"задано инженером", "set by the engineer"},
    {"пороги заданы инженером по кумулятивному распределению (RILEM TC 154-EMC)",
     "thresholds set by the engineer from the cumulative distribution (RILEM TC 154-EMC)"},
}};
const TextPair ThresholdSourceLabel{"Источник порогов", "Source of the thresholds"};
const TextPair ThresholdReason{"Обоснование порогов", "Reason for the thresholds"};
const TextPair ReasonLine{"обоснование: %1", "reason: %1"};
const TextPair AirTemperature{"Температура воздуха, °C", "Air temperature, °C"};
const TextPair ConcreteTemperature{"Температура бетона, °C", "Concrete temperature, °C"};
const TextPair NotANumberKept{"не число, сохранено как записано: «%1»",
                              "not a number, kept as written: “%1”"};
const TextPair PotentialTolerance{"Допуск повторяемости потенциала, мВ",
                                  "Repeatability tolerance of potential, mV"};
const TextPair ResistivityTolerance{"Допуск повторяемости сопротивления, %",
                                    "Repeatability tolerance of resistivity, %"};
const TextPair ToleranceLine{"Допуск повторяемости: %1 мВ для потенциала, %2 % для сопротивления",
                             "Repeatability tolerance: %1 mV for potential, %2 % for resistivity"};
const TextPair TemperatureLine{"Температура воздуха %1, бетона %2",
                               "Air temperature %1, concrete temperature %2"};
const TextPair TemperatureNotRecorded{"не записана", "not recorded"};
const TextPair TemperatureNote{
    "Температура %1 %2 °C вне 22,2 ± 5,5 °C: ASTM C876 позволяет пренебречь влиянием температуры на "
    "потенциалы только в этих пределах",
    "The %1 temperature of %2 °C lies outside 22.2 ± 5.5 °C: ASTM C876 lets the temperature's influence "
    "on the potentials be neglected only within this range"};
const TextPair AirName{"воздуха", "air"};
const TextPair ConcreteName{"бетона", "concrete"};
const TextPair MissingElectrode{"электрод сравнения, выбранный из списка",
                                "the reference electrode, picked from the list"};
const TextPair MissingReason{"обоснование порогов, заданных инженером",
                             "the reason for the engineer's thresholds"};
const TextPair MissingTemperature{"температура бетона или воздуха числом",
                                  "the concrete or air temperature as a number"};
const TextPair MissingForIssueLine{"Для выпуска отчёта не хватает: %1",
                                   "Missing before the report issues: %1"};
const TextPair EvaluationOfPartner{"Оценка потенциалов — по паспорту обследования потенциала",
                                   "Potentials are evaluated by the potential survey's record"};
const TextPair JoinVisits{"Объединить с предыдущим визитом", "Join with the previous visit"};
const TextPair SplitVisit{"Разделить по дню...", "Split at a day..."};
const TextPair SplitDayTitle{"Разделить по дню", "Split at a day"};
const TextPair SplitDayLabel{"Новый визит начинается с дня:", "The new visit begins on:"};
const TextPair VisitEditsNotSaved{"Объединение и разделение визитов не сохранены: %1\n%2",
                                  "The joined and split visits were not saved: %1\n%2"};
} // namespace AnalysisText
