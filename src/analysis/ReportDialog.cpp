#include "ReportDialog.h"

#include "texts/ReportTexts.h"
#include "texts/Texts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kObjectRole = Qt::UserRole + 1;

QLineEdit* Field(QFormLayout* form, const TextPair& label, const QString& value, const char* name, int lang)
{
    auto* edit = new QLineEdit(value);
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(label[lang]);
    form->addRow(label[lang], edit);
    return edit;
}

} // namespace

ReportDialog::ReportDialog(int lang, const std::vector<ReportStructure>& groups,
                           const std::vector<int>& ticked, const ReportIssue& issue, QWidget* parent)
    : QDialog(parent), lang_(lang)
{
    setObjectName(QStringLiteral("ReportDialog"));
    setWindowTitle(ReportText::Caption[lang]);
    auto* layout = new QVBoxLayout(this);

    auto* treeLabel = new QLabel(ReportText::Surveys[lang]);
    layout->addWidget(treeLabel);
    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("SurveyTree"));
    tree_->setAccessibleName(ReportText::Surveys[lang]);
    tree_->setHeaderHidden(true);
    treeLabel->setBuddy(tree_);
    for (const ReportStructure& s : groups) {
        auto* structure = new QTreeWidgetItem(tree_, {s.name});
        structure->setFlags(structure->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        for (const ReportElement& e : s.elements) {
            auto* element = new QTreeWidgetItem(structure, {e.name});
            element->setFlags(element->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            for (const ReportSurvey& v : e.surveys) {
                auto* survey = new QTreeWidgetItem(element, {v.label});
                survey->setFlags(survey->flags() | Qt::ItemIsUserCheckable);
                survey->setData(0, kObjectRole, v.object);
                const bool on = std::find(ticked.begin(), ticked.end(), v.object) != ticked.end();
                survey->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
    tree_->expandAll();
    tree_->setMinimumSize(420, 220);
    layout->addWidget(tree_, 1);

    auto* form = new QFormLayout;
    number_ = Field(form, ReportText::Number, issue.number, "ReportNumber", lang);
    client_ = Field(form, ReportText::Client, issue.client, "Client", lang);
    engineer_ = Field(form, ReportText::Engineer, issue.engineer, "Engineer", lang);
    issued_ = new QDateEdit(issue.issued.isValid() ? issue.issued : QDate::currentDate());
    issued_->setObjectName(QStringLiteral("IssueDate"));
    issued_->setAccessibleName(ReportText::IssueDate[lang]);
    issued_->setCalendarPopup(true);
    issued_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    form->addRow(ReportText::IssueDate[lang], issued_);
    combined_ = new QCheckBox(ReportText::CombinedPage[lang]);
    combined_->setObjectName(QStringLiteral("CombinedPage"));
    combined_->setChecked(issue.combinedPage);
    form->addRow(combined_);
    layout->addLayout(form);

    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("ReportMessage"));
    message_->setStyleSheet(QStringLiteral("color: #b00020"));
    message_->hide();
    layout->addWidget(message_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Cancel)->setText(ExchangeText::Cancel[lang]);
    connect(buttons, &QDialogButtonBox::accepted, this, &ReportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ReportDialog::reject);
    layout->addWidget(buttons);
}

std::vector<int> ReportDialog::chosen() const
{
    std::vector<int> out;
    for (QTreeWidgetItemIterator it(tree_, QTreeWidgetItemIterator::Checked); *it; ++it) {
        const QVariant object = (*it)->data(0, kObjectRole);
        if (object.isValid()) out.push_back(object.toInt());
    }
    return out;
}

ReportIssue ReportDialog::issue() const
{
    return {number_->text().trimmed(), client_->text().trimmed(), engineer_->text().trimmed(),
            issued_->date(), combined_->isChecked()};
}

void ReportDialog::accept()
{
    if (chosen().empty()) {
        message_->setText(ReportText::NothingTicked[lang_]);
        message_->show();
        return;
    }
    QDialog::accept();
}
