/*
 * Draws the grid's corner button as a heading through an event filter and reports where the grid's
 * parts lie on the screen for hit testing. The constructor finds the corner once; geometry is
 * computed afresh on each call from the headers' current scroll state. Repaints of the corner are
 * requested by updateCorner and arrive as Paint events, which the filter turns into a drawn
 * header.
 */
#include "GridPointerHints.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

namespace {

// A widget's rectangle on the screen; empty when it is not shown.
QRect ScreenRect(const QWidget* w)
{
    // A null or hidden widget gives an empty rectangle, which no screen point can fall inside.
    if (!w || !w->isVisible()) return {};
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

GridPointerHints::GridPointerHints(QTableView* grid, std::function<QString()> cornerText)
    : QObject(grid), grid_(grid), cornerText_(std::move(cornerText))
{
    setObjectName(QStringLiteral("GridPointerHints"));
    // The corner above the fixed column is the heading of column 0: it shows "№" and sorts
    // by record number like any other heading.
    corner_ = grid_->findChild<QAbstractButton*>();
    // Without a corner button `corner_` stays null and neither painting nor the filter touches it.
    if (corner_) corner_->installEventFilter(this);
}

GridGeometry GridPointerHints::geometry() const
{
    GridGeometry g;
    // The grid's own rectangle is taken even when it is hidden, unlike its parts.
    g.grid = QRect(grid_->mapToGlobal(QPoint(0, 0)), grid_->size());
    g.corner = ScreenRect(corner_);
    const QHeaderView* top = grid_->horizontalHeader();
    g.headings = ScreenRect(top);
    // Section positions are relative to the header viewport and already include horizontal
    // scrolling. For example, with x0 = 100 and a section scrolled to -30, its left edge is 70 on
    // screen.
    const int x0 = top->viewport()->mapToGlobal(QPoint(0, 0)).x();
    // Hidden sections are skipped, so `columns` lists only the visible ones, each with its model
    // column index.
    for (int c = 0; c < top->count(); ++c)
        if (!top->isSectionHidden(c))
            g.columns.push_back({c, x0 + top->sectionViewportPosition(c), top->sectionSize(c)});
    const QHeaderView* left = grid_->verticalHeader();
    g.fixedColumn = ScreenRect(left);
    const int y0 = left->viewport()->mapToGlobal(QPoint(0, 0)).y();
    // The bottom of the last row on screen is the total rows height minus the scroll offset. For
    // example, 50 rows of 20 with offset 200 and y0 = 300 give 1100; with no rows it is y0.
    g.rowsBottom = y0 + (left->count() > 0 ? left->length() - left->offset() : 0);
    return g;
}

void GridPointerHints::updateCorner()
{
    // Only schedules a repaint; the drawing happens in paintCorner when the Paint event reaches
    // the filter.
    if (corner_) corner_->update();
}

void GridPointerHints::paintCorner()
{
    QPainter painter(corner_);
    QStyleOptionHeader option;
    option.initFrom(corner_);
    option.rect = corner_->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    // The text is asked for at each paint, so it follows the current table and language; with no
    // function the heading is blank.
    option.text = cornerText_ ? cornerText_() : QString();
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.state |= QStyle::State_Raised;
    corner_->style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
}

bool GridPointerHints::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == corner_) {
        switch (event->type()) {
        // Returning true keeps the button from painting itself over the heading.
        case QEvent::Paint: paintCorner(); return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return true; // no select-all: the corner is a heading
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}
