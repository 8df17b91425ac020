/*
 * Builds the fixed-size progress dialog of an archive read: a 0..100 gauge showing its percentage,
 * a status label and a Cancel button. Cancel only sets CancelRequest on the shared state that the
 * exchange reads, so the dialog and the exchange are joined through that state alone.
 */
#include "Unit2.h"

#include "app/SharedState.h"
#include "texts/Texts.h"
#include "widgets/DesignScale.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TForm2::TForm2(SharedState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state)
{
    const DesignScale scale(*this, DesignScale::Sizes::Fixed);
    setFixedSize(scale.size(415, 49));
    CGauge1 = new QProgressBar(this);
    CGauge1->setObjectName("CGauge1");
    CGauge1->setGeometry(scale.rect(0, 0, 415, 21));
    CGauge1->setRange(0, 100);
    CGauge1->setValue(0);
    CGauge1->setTextVisible(true);
    CGauge1->setFormat("%p%");
    CGauge1->setAlignment(Qt::AlignCenter);
    // A black bar on a white ground; HighlightedText is white so the percentage stays readable
    // over the filled part.
    QPalette palette = CGauge1->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, Qt::black);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    CGauge1->setPalette(palette);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(scale.rect(8, 26, 300, 20));

    Button1 = new QPushButton(state_.tr(ExchangeText::Cancel), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(scale.rect(335, 24, 75, 23));
    // Without this, Enter pressed anywhere in the dialog could trigger Cancel as the default
    // button.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

// Only the flag is set: the dialog is neither closed nor hidden here, so the stop path that
// BMTreadUSB takes on a Close or non-spontaneous Hide is not triggered.
void TForm2::Button1Click() { state_.CancelRequest = 1; }
