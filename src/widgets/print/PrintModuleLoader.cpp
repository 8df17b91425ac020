#include "PrintModule.h"

#include "system/OptionalModule.h"
#include "texts/Texts.h"
#include "widgets/ErrorBox.h"

namespace {

using EntryFunction = const PrintFunctions* (*)();

void ShowModuleMissing(const QString& detail, int lang)
{
    ShowErrorBox(MainText::Error[lang], MainText::PrintModuleMissing[lang] + QLatin1Char('\n') + detail);
}

// The module's table of functions; nullptr, with the reason in `error`, without one.
const PrintFunctions* EntryFunctions(EntryFunction entry, QString& error)
{
    if (!entry) return nullptr;
    if (const PrintFunctions* functions = entry()) return functions;
    error = QLatin1String(kPrintEntry) + QStringLiteral(" gave no functions");
    return nullptr;
}

} // namespace

const PrintFunctions* LoadPrintModule(const QStringList& paths, QString& error)
{
    const auto entry =
        reinterpret_cast<EntryFunction>(LoadModuleEntry(paths, kPrintModuleName, kPrintEntry, error));
    return EntryFunctions(entry, error);
}

const PrintFunctions* PrintModuleOnDemand(QString& error)
{
    // Loaded once and kept, like the spreadsheet module.
    static OptionalModule module(kPrintModuleName, kPrintEntry, kPrintModuleVariable);
    return EntryFunctions(reinterpret_cast<EntryFunction>(module.entry(error)), error);
}

namespace {

// The module's functions, or none after telling the user why it could not be loaded.
const PrintFunctions* PrintModuleOrSay(int lang)
{
    QString error;
    const PrintFunctions* functions = PrintModuleOnDemand(error);
    if (!functions) ShowModuleMissing(error, lang);
    return functions;
}

} // namespace

bool ShowPrintPreview(const PreviewRequest& request, int lang)
{
    const PrintFunctions* functions = PrintModuleOrSay(lang);
    if (functions) functions->preview(&request);
    return functions != nullptr;
}

bool WriteSvg(const SvgRequest& request, int lang)
{
    const PrintFunctions* functions = PrintModuleOrSay(lang);
    return functions && functions->writeSvg(&request);
}
