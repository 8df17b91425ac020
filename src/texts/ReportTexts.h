#pragma once
// Texts of the report dialog: which surveys go in, who issues the report, and why it is refused.
#include "TextPair.h"

namespace ReportText {
extern const TextPair Caption, Surveys, Number, Client, Engineer, IssueDate, CombinedPage, NothingTicked;
extern const TextPair RefusedCaption, RefusedIntro, NoRecord, PrintDraft, Draft;
extern const TextPair Header, Footer, IdentificationTitle, SourceFile, Serial, Firmware, Program, Signature;
} // namespace ReportText
