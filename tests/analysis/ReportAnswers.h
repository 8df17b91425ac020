#pragma once
// Answers to the report dialog and the refusal that may follow it, for window tests.
#include "analysis/AnalysisWindow.h"
#include "analysis/ReportDialog.h"
#include "support/ModalAnswers.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <numeric>
#include <vector>

/// The report dialog: every survey ticked when `all` (else the ticks it opens with), `number`
/// typed as the report number when given, then accepted. `seen`, when given, receives the
/// labels of the ticked surveys as the dialog opened.
inline void AnswerReportDialog(ModalAnswers& answers, bool all = true, const QString& number = QString(),
                               QStringList* seen = nullptr)
{
    answers.expect([=](QWidget* w) {
        auto* dialog = dynamic_cast<ReportDialog*>(w);
        if (!dialog) return false;
        auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("SurveyTree"));
        if (seen)
            for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::Checked |
                                                      QTreeWidgetItemIterator::NoChildren);
                 *it; ++it)
                *seen << (*it)->text(0);
        if (all)
            for (int k = 0; k < tree->topLevelItemCount(); ++k)
                tree->topLevelItem(k)->setCheckState(0, Qt::Checked);
        if (!number.isEmpty()) dialog->findChild<QLineEdit*>(QStringLiteral("ReportNumber"))->setText(number);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        return true;
    });
}

/// The refusal of a report that lacks something: read into `box`, then the button `button`
/// pressed ("Print a draft" or "Cancel" in the window's language).
inline void AnswerRefusal(ModalAnswers& answers, const QString& button, ModalAnswers::Box* box = nullptr)
{
    answers.expect([=](QWidget* w) {
        auto* message = qobject_cast<QMessageBox*>(w);
        if (!message || message->objectName() != QLatin1String("ReportRefused")) return false;
        if (box) *box = ReadBox(*message);
        for (QAbstractButton* b : message->buttons())
            if (b->text() == button) {
                b->click();
                return true;
            }
        return false;
    });
}

/// Every survey of the window in its report, as the dialog would choose them.
inline QStringList ReportEverySurvey(AnalysisWindow& form, const ReportIssue& issue = {})
{
    std::vector<int> all(form.objects().size());
    std::iota(all.begin(), all.end(), 0);
    return form.setReportChoice(all, issue);
}
