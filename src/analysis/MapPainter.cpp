#include "MapPainter.h"

#include "PaintFont.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

QPen ScaledPen(QPen pen, double unit)
{
    pen.setWidthF(pen.widthF() * unit);
    return pen;
}

SurveyMap::SurveyMap(const SurveyObject& object, const SurveyObject* partner, const MapOptions& options)
    : object_(object), content_(BuildMapContent(object, partner, options))
{
}

QImage SurveyMap::fillImage(int width, int height) const
{
    return MapFillImage(content_, object_.grid, width, height);
}

void SurveyMap::paint(QPainter& p, const QRectF& area, double unit) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const MapLayout l = LayOutMap(content_, area, unit);
    p.fillRect(l.plot, Qt::white);
    if (content_.combined) {
        paintRiskTiles(p, l, unit);
    } else {
        paintFill(p, l, unit);
        paintIsoLines(p, l, unit);
    }
    paintPoints(p, l, unit);
    p.setPen(QPen(QColor(60, 60, 60), 1 * unit));
    p.setBrush(Qt::NoBrush);
    p.drawRect(l.plot);
    paintAxes(p, l, unit);
    paintScaleBar(p, l, unit);
    paintLegend(p, l.legend, unit);
    p.restore();
}

void SurveyMap::paintRiskTiles(QPainter& p, const MapLayout& l, double unit) const
{
    const SurveyPlan& ext = content_.plan;
    const double tileW = 2 * ext.halfX * l.scale, tileH = 2 * ext.halfY * l.scale;
    const auto tileOf = [&](const CombinedNode& n) {
        const QPointF at = toDevice(l, n.point - object_.firstPoint, n.series - object_.firstSeries);
        return QRectF(at.x() - tileW / 2, at.y() - tileH / 2, tileW, tileH);
    };
    for (const CombinedNode& n : content_.nodes) {
        const QRectF tile = tileOf(n);
        if (int(n.risk) < kCombinedRiskLevels) {
            p.fillRect(tile, RiskColor(n.risk));
        } else {
            p.fillRect(tile, Qt::white);
            p.fillRect(tile,
                       QBrush(RiskColor(n.risk),
                              n.risk == CombinedRisk::NoPotential ? Qt::FDiagPattern : Qt::DiagCrossPattern));
        }
    }
    p.setPen(QPen(QColor(255, 255, 255, 160), 0.8 * unit));
    p.setBrush(Qt::NoBrush);
    for (const CombinedNode& n : content_.nodes) p.drawRect(tileOf(n));
}

void SurveyMap::paintFill(QPainter& p, const MapLayout& l, double unit) const
{
    const ValueGrid& g = object_.grid;
    if (g.columns() >= 2 && g.rows() >= 2) {
        if (object_.stepsChange())
            paintFillByCell(p, l, unit);
        else
            paintFillImage(p, l, unit);
        return;
    }
    if (object_.points.size() > 1) {
        // A single series: a profile along the line, never an area made up around it.
        QPainterPath profile;
        for (const SurveyPoint& pt : object_.points) {
            const QPointF at = toDevice(l, pt.point - object_.firstPoint, pt.series - object_.firstSeries);
            if (profile.elementCount() == 0)
                profile.moveTo(at);
            else
                profile.lineTo(at);
        }
        p.setPen(QPen(QColor(90, 90, 90), 1.2 * unit));
        p.setBrush(Qt::NoBrush);
        p.drawPath(profile);
    }
    // One series or one point: each reading is shown as a disc in its colour.
    p.setPen(QPen(QColor(20, 20, 20), 1 * unit));
    for (const SurveyPoint& pt : object_.points) {
        p.setBrush(content_.colorOf(pt.value));
        p.drawEllipse(toDevice(l, pt.point - object_.firstPoint, pt.series - object_.firstSeries),
                      kDiscRadius * unit, kDiscRadius * unit);
    }
}

void SurveyMap::paintFillImage(QPainter& p, const MapLayout& l, double unit) const
{
    const ValueGrid& g = object_.grid;
    const MapContent& c = content_;
    const QPointF a = toDevice(l, 0, g.rows() - 1), b = toDevice(l, g.columns() - 1, 0);
    const QRectF hull = QRectF(a, b).normalized();
    p.fillRect(hull,
               QBrush(QColor(0xb0, 0xb0, 0xb0), Qt::BDiagPattern)); // shows where nothing is interpolated
    // Enough pixels for smooth class edges without a huge image on a 300 dpi page. The image is
    // made as measured and then mirrored and turned as the map is.
    const bool turn = c.orientation.rotate;
    const int w = std::clamp(int((turn ? hull.height() : hull.width()) / unit), 2, 900);
    const int h = std::clamp(int((turn ? hull.width() : hull.height()) / unit), 2, 900);
    QImage image = fillImage(w, h).mirrored(c.orientation.flipX, c.orientation.flipY);
    if (turn) image = image.transformed(QTransform().rotate(90));
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(hull, image);
    p.restore();
}

void SurveyMap::paintFillByCell(QPainter& p, const MapLayout& l, double unit) const
{
    // Series measured with other steps do not lie on one rectangle: each grid cell of the fill
    // image is laid onto the quadrilateral of its four nodes as drawn.
    const ValueGrid& g = object_.grid;
    const double cellPixels =
        std::clamp(std::max(l.plot.width(), l.plot.height()) / unit / std::max(g.columns() - 1, g.rows() - 1),
                   2.0, 60.0);
    const int w = int(cellPixels * (g.columns() - 1)), h = int(cellPixels * (g.rows() - 1));
    const QImage image = fillImage(w, h);
    const QBrush gapBrush(QColor(0xb0, 0xb0, 0xb0), Qt::BDiagPattern);
    p.save();
    // Cells edge to edge without antialiased seams between them.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int j = 0; j + 1 < g.rows(); ++j)
        for (int i = 0; i + 1 < g.columns(); ++i) {
            const QPolygonF quad{toDevice(l, i, j + 1), toDevice(l, i + 1, j + 1), toDevice(l, i + 1, j),
                                 toDevice(l, i, j)};
            // Image row 0 is the highest series.
            const QRectF source(i * double(w) / (g.columns() - 1),
                                (g.rows() - 2 - j) * double(h) / (g.rows() - 1),
                                double(w) / (g.columns() - 1), double(h) / (g.rows() - 1));
            QTransform t;
            const QPolygonF corners{source.topLeft(), source.topRight(), source.bottomRight(),
                                    source.bottomLeft()};
            if (!QTransform::quadToQuad(corners, quad, t)) continue;
            p.setPen(Qt::NoPen);
            p.setBrush(gapBrush);
            p.drawPolygon(quad);
            p.save();
            p.setTransform(t, true);
            p.drawImage(source, image, source);
            p.restore();
        }
    p.restore();
}

void SurveyMap::paintIsoLines(QPainter& p, const MapLayout& l, double unit) const
{
    // Thresholds drawn heavier; each line labelled where its label neither overlaps another label
    // nor covers a measured point.
    p.setFont(PaintFont(unit, 10));
    const QFontMetricsF fm(p.font());
    std::vector<GridPoint> measured;
    for (const SurveyPoint& pt : object_.points) {
        const QPointF at = toDevice(l, pt.point - object_.firstPoint, pt.series - object_.firstSeries);
        measured.push_back({at.x(), at.y()});
    }
    std::vector<std::vector<LabelBox>> candidates;
    std::vector<QString> labelTexts;
    for (const MapIsoLine& iso : content_.isoLines) {
        const ContourLine& line = iso.line;
        if (line.points.size() < 2) continue;
        QPainterPath path;
        path.moveTo(toDevice(l, line.points[0].x, line.points[0].y));
        for (std::size_t n = 1; n < line.points.size(); ++n)
            path.lineTo(toDevice(l, line.points[n].x, line.points[n].y));
        if (line.closed) path.closeSubpath();
        p.setPen(ScaledPen(IsoLinePen(iso.threshold), unit));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        candidates.emplace_back();
        labelTexts.push_back(iso.label);
        if (path.length() < 50 * unit) continue;
        QRectF box = fm.boundingRect(labelTexts.back()).adjusted(-2 * unit, 0, 2 * unit, 0);
        for (double at : {0.5, 0.35, 0.65, 0.2, 0.8, 0.1, 0.9}) {
            box.moveCenter(path.pointAtPercent(at));
            candidates.back().push_back({box.left(), box.top(), box.width(), box.height()});
        }
    }
    for (const PlacedLabel& label : PlaceLabels(candidates, measured, 3.5 * unit)) {
        const QRectF box(label.box.x, label.box.y, label.box.w, label.box.h);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 215));
        p.drawRoundedRect(box, 2 * unit, 2 * unit);
        p.setPen(QColor(20, 20, 20));
        p.drawText(box, Qt::AlignCenter, labelTexts[std::size_t(label.line)]);
    }
}

void SurveyMap::paintPoints(QPainter& p, const MapLayout& l, double unit) const
{
    // Every measured position; in the combined view those both surveys measured.
    p.setPen(QPen(Qt::white, 0.8 * unit));
    p.setBrush(Qt::black);
    const double r = kPointRadius * unit;
    if (content_.combined) {
        for (const CombinedNode& n : content_.nodes)
            if (n.potentialRow >= 0 && n.resistanceRow >= 0)
                p.drawEllipse(toDevice(l, n.point - object_.firstPoint, n.series - object_.firstSeries), r,
                              r);
        return;
    }
    for (const SurveyPoint& pt : object_.points)
        p.drawEllipse(toDevice(l, pt.point - object_.firstPoint, pt.series - object_.firstSeries), r, r);
}

void SurveyMap::paintAxes(QPainter& p, const MapLayout& l, double unit) const
{
    const MapContent& c = content_;
    p.setFont(PaintFont(unit, 10));
    p.setPen(QColor(40, 40, 40));
    const QFontMetricsF fm(p.font());
    for (const MapTick& tick : MapTicksX(c, l, unit)) {
        const double x = tick.at;
        p.drawLine(QPointF(x, l.plot.bottom()), QPointF(x, l.plot.bottom() + 4 * unit));
        p.drawText(
            QPointF(x - fm.horizontalAdvance(tick.label) / 2, l.plot.bottom() + 5 * unit + fm.ascent()),
            tick.label);
    }
    for (const MapTick& tick : MapTicksY(c, l, unit)) {
        const double y = tick.at;
        p.drawLine(QPointF(l.plot.left() - 4 * unit, y), QPointF(l.plot.left(), y));
        p.drawText(QPointF(l.plot.left() - 6 * unit - fm.horizontalAdvance(tick.label),
                           y + fm.ascent() / 2 - 1 * unit),
                   tick.label);
    }
    p.setFont(PaintFont(unit, 11, true));
    const QFontMetricsF bold(p.font());
    p.drawText(QPointF(l.plot.center().x() - bold.horizontalAdvance(c.xTitle) / 2,
                       l.plot.bottom() + 8 * unit + fm.height() + bold.ascent()),
               c.xTitle);
    p.drawText(QPointF(l.plot.left() - 44 * unit, l.plot.top() - 4 * unit), c.yTitle);

    // Point 1 of series 1, the origin of the coordinates, as a ring.
    const QPointF origin = toDevice(l, 1 - object_.firstPoint, 1 - object_.firstSeries);
    if (l.plot.adjusted(-1, -1, 1, 1).contains(origin)) {
        p.setPen(QPen(QColor(20, 20, 20), 1.4 * unit));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(origin, 10 * unit, 10 * unit);
    }
}

void SurveyMap::paintScaleBar(QPainter& p, const MapLayout& l, double unit) const
{
    // Below the plot, where it hides no reading.
    const MapScaleBar bar = ScaleBarOf(content_, l);
    if (!(bar.length > 0) || l.scaleBar.isEmpty()) return;
    p.setFont(PaintFont(unit, 9));
    const QFontMetricsF small(p.font());
    const QRectF& back = l.scaleBar;
    const double w = bar.length * l.scale;
    const double y = back.bottom() - 4 * unit;
    const double right = back.right() - 4 * unit;
    p.setPen(QPen(QColor(20, 20, 20), 1.5 * unit));
    p.drawLine(QPointF(right - w, y), QPointF(right, y));
    p.drawLine(QPointF(right - w, y - 3 * unit), QPointF(right - w, y));
    p.drawLine(QPointF(right, y - 3 * unit), QPointF(right, y));
    p.drawText(QPointF(right - w / 2 - small.horizontalAdvance(bar.text) / 2, y - 4 * unit), bar.text);
}

void SurveyMap::paintLegend(QPainter& p, const QRectF& r, double unit) const
{
    const double pad = 8 * unit;
    double y = r.top() + pad;
    const double x = r.left() + pad;
    const double textWidth = r.width() - 2 * pad - 24 * unit;
    p.setFont(PaintFont(unit, 11, true));
    p.setPen(QColor(20, 20, 20));
    QRectF title(x, y, r.width() - 2 * pad, 200 * unit);
    QRectF used = p.boundingRect(title, Qt::TextWordWrap, content_.legendTitle);
    p.drawText(title, Qt::TextWordWrap, content_.legendTitle);
    y += used.height() + 6 * unit;
    p.setFont(PaintFont(unit, 10));
    p.setBrush(Qt::NoBrush); // the swatches' frames must not veil their colours
    for (const LegendEntry& e : content_.legend) {
        const QRectF swatch(x, y + 1 * unit, 16 * unit, 12 * unit);
        const QRectF textRect(x + 24 * unit, y, textWidth, 100 * unit);
        const QRectF textUsed = p.boundingRect(textRect, Qt::TextWordWrap, e.text);
        double height = std::max(14 * unit, textUsed.height());
        switch (e.kind) {
        case LegendEntry::Kind::Box:
            p.fillRect(swatch, e.color);
            p.setPen(QPen(QColor(90, 90, 90), 0.6 * unit));
            p.drawRect(swatch);
            break;
        case LegendEntry::Kind::Hatch:
            p.fillRect(swatch, Qt::white);
            p.fillRect(swatch, QBrush(e.color, e.pattern));
            p.setPen(QPen(QColor(90, 90, 90), 0.6 * unit));
            p.drawRect(swatch);
            break;
        case LegendEntry::Kind::Point:
            p.setPen(QPen(Qt::white, 0.8 * unit));
            p.setBrush(Qt::black);
            p.drawEllipse(swatch.center(), kPointRadius * unit, kPointRadius * unit);
            p.setBrush(Qt::NoBrush);
            break;
        case LegendEntry::Kind::Line:
            p.setPen(ScaledPen(e.pen, unit));
            p.drawLine(QPointF(swatch.left(), swatch.center().y()),
                       QPointF(swatch.right(), swatch.center().y()));
            break;
        case LegendEntry::Kind::Scale: {
            const QRectF bar(x, y, 16 * unit, 110 * unit);
            QLinearGradient gradient(bar.bottomLeft(), bar.topLeft());
            for (int k = 0; k <= 10; ++k) gradient.setColorAt(k / 10.0, ScaleColor(k / 10.0));
            p.fillRect(bar, gradient);
            p.setPen(QPen(QColor(90, 90, 90), 0.6 * unit));
            p.drawRect(bar);
            p.setPen(QColor(20, 20, 20));
            p.drawText(QPointF(bar.right() + 6 * unit, bar.top() + 10 * unit), content_.scaleHigh);
            p.drawText(QPointF(bar.right() + 6 * unit, bar.bottom()), content_.scaleLow);
            height = bar.height();
            y += height + 8 * unit;
            continue;
        }
        }
        p.setPen(QColor(20, 20, 20));
        p.drawText(textRect, Qt::TextWordWrap, e.text);
        y += height + 5 * unit;
    }
}

QPointF SurveyMap::positionOf(const QRectF& area, int point, int series, double unit) const
{
    return toDevice(LayOutMap(content_, area, unit), point - object_.firstPoint,
                    series - object_.firstSeries);
}

std::vector<int> SurveyMap::rowsAt(const QRectF& area, QPointF pos, double unit, double radius) const
{
    const MapLayout l = LayOutMap(content_, area, unit);
    double best = radius * unit;
    std::vector<int> rows;
    if (content_.combined) {
        for (const CombinedNode& n : content_.nodes) {
            const QPointF c = toDevice(l, n.point - object_.firstPoint, n.series - object_.firstSeries);
            const double d = std::hypot(c.x() - pos.x(), c.y() - pos.y());
            if (d > best) continue;
            best = d;
            rows.clear();
            if (n.potentialRow >= 0) rows.push_back(n.potentialRow);
            if (n.resistanceRow >= 0) rows.push_back(n.resistanceRow);
        }
        return rows;
    }
    for (const SurveyPoint& pt : object_.points) {
        const QPointF c = toDevice(l, pt.point - object_.firstPoint, pt.series - object_.firstSeries);
        const double d = std::hypot(c.x() - pos.x(), c.y() - pos.y());
        if (d < best || (rows.empty() && d <= best)) {
            best = d;
            rows = {pt.row};
        }
    }
    return rows;
}
