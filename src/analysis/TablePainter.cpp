#include "TablePainter.h"

#include "PaintFont.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

// A table with its column titles; rows `first` … `first + count − 1`, flagged rows in red.
// `weights` share the width among the columns. Returns the height used.
double DrawTextTable(QPainter& p, const QRectF& r, const TextTable& t, std::size_t first, std::size_t count,
                     const std::vector<double>& weights, double unit)
{
    double total = 0;
    for (double w : weights) total += w;
    const auto columnRect = [&](int c, double y, double h) {
        double left = r.left();
        for (int k = 0; k < c; ++k) left += r.width() * weights[std::size_t(k)] / total;
        return QRectF(left + 3 * unit, y, r.width() * weights[std::size_t(c)] / total - 6 * unit, h);
    };
    p.setFont(PaintFont(unit, 9.5, true));
    const QFontMetricsF fm(p.font());
    const double line = fm.height() + 4 * unit;
    double y = r.top();
    p.setPen(QColor(20, 20, 20));
    for (int c = 0; c < int(t.header.size()) && c < int(weights.size()); ++c)
        p.drawText(columnRect(c, y, line), Qt::AlignVCenter | Qt::AlignLeft, t.header[c]);
    y += line;
    p.setPen(QPen(QColor(80, 80, 80), 0.8 * unit));
    p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    p.setFont(PaintFont(unit, 9.5));
    const std::size_t end = std::min(t.rows.size(), first + count);
    for (std::size_t k = first; k < end; ++k) {
        const bool flagged = k < t.flagged.size() && t.flagged[k];
        if (flagged)
            p.fillRect(QRectF(r.left(), y, r.width(), line), QColor(0xfb, 0xe3, 0xe4));
        else if ((k - first) % 2 == 1)
            p.fillRect(QRectF(r.left(), y, r.width(), line), QColor(0xf2, 0xf2, 0xf2));
        p.setPen(flagged ? QColor(0xb2, 0x18, 0x2b) : QColor(20, 20, 20));
        for (int c = 0; c < int(t.rows[k].size()) && c < int(weights.size()); ++c)
            p.drawText(columnRect(c, y, line), Qt::AlignVCenter | Qt::AlignLeft, t.rows[k][c]);
        y += line;
    }
    return y - r.top();
}
