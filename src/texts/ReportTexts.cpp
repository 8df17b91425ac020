#include "ReportTexts.h"

namespace ReportText {
const TextPair Caption{"Отчёт: обследования и выпуск", "Report: surveys and issue"};
const TextPair Surveys{"Обследования в отчёте", "Surveys in the report"};
const TextPair Number{"Номер отчёта", "Report number"};
const TextPair Client{"Заказчик", "Client"};
const TextPair Engineer{"Инженер", "Engineer"};
const TextPair IssueDate{"Дата выпуска", "Date of issue"};
const TextPair CombinedPage{"Страница потенциал × сопротивление", "Combined potential × resistivity page"};
const TextPair NothingTicked{"Отметьте хотя бы одно обследование.", "Tick at least one survey."};
const TextPair RefusedCaption{"Отчёт не может быть выпущен", "The report cannot be issued"};
const TextPair RefusedIntro{"Не хватает:", "Missing:"};
const TextPair NoRecord{"%1: нет записи обследования", "%1: no survey record"};
const TextPair PrintDraft{"Печатать черновик", "Print a draft"};
const TextPair Draft{"ЧЕРНОВИК — не для выпуска", "DRAFT — not for issue"};
/// Structure, element, survey date(s), sensor.
const TextPair Header{"%1 · %2 · %3 · %4", "%1 · %2 · %3 · %4"};
/// The report number, in the footer of every page.
const TextPair Footer{"Отчёт № %1", "Report no. %1"};
const TextPair IdentificationTitle{"Сведения об отчёте", "Report identification"};
const TextPair SourceFile{"Файл данных", "Source file"};
const TextPair Serial{"Заводской номер прибора", "Instrument serial"};
const TextPair Firmware{"Дата прошивки", "Firmware date"};
const TextPair Program{"Программа", "Program"};
const TextPair Signature{"Подпись инженера: ______________________",
                         "Engineer's signature: ______________________"};
} // namespace ReportText
