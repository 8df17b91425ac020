/*
 * Turns diagram surfaces into pieces clipped to a unit box, projects that box into the plot, and
 * picks axis ticks and mark texts. RangesFor sets the axis ranges from the visible points. ToBox
 * then maps each point to box coordinates u, v, w, which lie in 0..1 inside the box.
 * AppendSurfacePrimitives builds quads, segments and dots from a surface's grid and cuts each one
 * to the box. BoxProjection turns box points into plot pixels, shrinking them with perspective,
 * and ProjectInDepthOrder uses it to sort pieces farthest first for back-to-front painting.
 * TicksFor measures each axis edge as projected to decide how many ticks fit.
 */
#include "ChartGeometry.h"

#include "numbers/RoundSteps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace {

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

AxisRange Spanning(double lo, double hi)
{
    // Also catches the empty case: with no visible points lo stays +infinity and hi -infinity, and
    // a NaN bound fails the test too; both fall back to 0..1.
    if (!(lo <= hi)) return {0, 1};
    // One value still needs a span to be drawn across; it then sits in the middle.
    if (lo == hi) return {lo - 0.5, hi + 0.5};
    return {lo, hi};
}

// Sutherland-Hodgman against one side of the box: keeps the part where coordinate `axis`
// of the point is >= lo (lower side) or <= hi (upper side).
int ClipSide(const BoxPoint* in, int n, BoxPoint* out, int axis, double limit, bool lower)
{
    // Axis 0 is u, 1 is v, 2 is w.
    auto coord = [axis](const BoxPoint& p) { return axis == 0 ? p.u : axis == 1 ? p.v : p.w; };
    auto inside = [&](const BoxPoint& p) { return lower ? coord(p) >= limit : coord(p) <= limit; };
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const BoxPoint& a = in[i];
        const BoxPoint& b = in[(i + 1) % n];
        const bool ia = inside(a), ib = inside(b);
        // Each edge a-b keeps a when it is inside and adds the crossing point when the edge
        // changes side, so the output is again a closed ring of corners.
        if (ia) out[m++] = a;
        if (ia != ib) {
            // Only reached when a and b are on opposite sides, so the coordinates differ and t
            // lies in 0..1.
            const double t = (limit - coord(a)) / (coord(b) - coord(a));
            out[m++] = {a.u + t * (b.u - a.u), a.v + t * (b.v - a.v), a.w + t * (b.w - a.w)};
        }
    }
    return m;
}

bool Inside(const BoxPoint& p)
{
    return p.u >= 0 && p.u <= 1 && p.v >= 0 && p.v <= 1 && p.w >= 0 && p.w <= 1;
}

bool AllInside(const ChartPrimitive& c)
{
    for (int i = 0; i < c.count; ++i)
        if (!Inside(c.points[std::size_t(i)])) return false;
    return true;
}

// Cuts a polygon (3 or more corners) or a segment (2) to the box; false when nothing is left.
bool ClipToBox(ChartPrimitive& c)
{
    // A piece wholly inside, a lone dot included, is kept untouched.
    if (AllInside(c)) return true;
    if (c.count == 1) return false;
    if (c.count == 2) {
        // Liang-Barsky: the part of a + t (b - a), 0 <= t <= 1, inside all six sides.
        const BoxPoint a = c.points[0], b = c.points[1];
        // t0 and t1 narrow to the parameter range inside every slab; e.g. a (-0.5, 0.5, 0.5) to b
        // (0.5, 0.5, 0.5): on u, d = 1 gives ta 0.5 and tb 1.5, so t0 = 0.5, t1 = 1, and the kept
        // segment runs from u 0 to u 0.5.
        double t0 = 0, t1 = 1;
        const double p0[3]{a.u, a.v, a.w}, d[3]{b.u - a.u, b.v - a.v, b.w - a.w};
        for (int k = 0; k < 3; ++k) {
            // Parallel to this pair of sides: the segment is either wholly between them or wholly
            // outside.
            if (d[k] == 0) {
                if (p0[k] < 0 || p0[k] > 1) return false;
                continue;
            }
            double ta = (0 - p0[k]) / d[k], tb = (1 - p0[k]) / d[k];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) return false;
        }
        c.points[0] = {a.u + t0 * d[0], a.v + t0 * d[1], a.w + t0 * d[2]};
        c.points[1] = {a.u + t1 * d[0], a.v + t1 * d[1], a.w + t1 * d[2]};
        return true;
    }
    std::array<BoxPoint, 10> a = c.points, b{};
    int n = c.count;
    for (int side = 0; side < 6 && n > 0; ++side) {
        // Sides go u>=0, u<=1, v>=0, v<=1, w>=0, w<=1: side/2 picks the coordinate, an even side
        // is the lower limit 0, an odd one the upper limit 1. Copying b back into a makes each
        // pass clip the previous pass's output.
        n = ClipSide(a.data(), n, b.data(), side / 2, side % 2 ? 1.0 : 0.0, side % 2 == 0);
        a = b;
    }
    // Fewer than three corners left is no area, so the piece is dropped.
    if (n < 3) return false;
    c.points = a;
    c.count = std::uint8_t(n);
    return true;
}

} // namespace

BoxProjection::BoxProjection(const ChartView& view, const QRectF& plot)
{
    // A plot rectangle of zero or negative size still gives a box at least one pixel across.
    width_ = std::max(1.0, plot.width());
    height_ = std::max(1.0, plot.height());
    // Depth is a percentage of the shorter side: depthPercent 50 on a 400x300 plot gives 150.
    depth_ = std::max(0.0, view.depthPercent) / 100 * std::min(width_, height_);
    // The angles turn the box away from the viewer: a rotation below 360 brings its right
    // side into view, an elevation below 360 its top.
    const double a = Radians(360 - view.rotation), e = Radians(360 - view.elevation);
    cosA_ = std::cos(a);
    sinA_ = std::sin(a);
    cosE_ = std::cos(e);
    sinE_ = std::sin(e);
    const double size = std::max({width_, height_, depth_});
    // Perspective 0 or below means a parallel view (distance 0); otherwise a smaller value puts
    // the eye farther away: on the 400-wide plot above, perspective 50 gives 400*120/50 = 960, and
    // 100, the cap, gives 480.
    distance_ = view.perspective > 0 ? size * 120 / std::min(view.perspective, 100.0) : 0;
    scale_ = std::clamp(view.zoom, kMinZoom, kMaxZoom) / 100;
    centre_ = plot.center() + view.move;
}

BoxProjection::Eye BoxProjection::toEye(const BoxPoint& p) const
{
    // Coordinates are centred on the box middle and scaled to pixels, so the box turns about its
    // own centre.
    const double x = (p.u - 0.5) * width_, y = (p.v - 0.5) * height_, z = (p.w - 0.5) * depth_;
    // First a turn about the vertical axis by the rotation; y2 and z2 then tilt the result about
    // the horizontal axis by the elevation.
    const double x1 = x * cosA_ + z * sinA_;
    const double z1 = -x * sinA_ + z * cosA_;
    const double y2 = y * cosE_ + z1 * sinE_;
    const double z2 = -y * sinE_ + z1 * cosE_;
    return {x1, y2, z2};
}

QPointF BoxProjection::map(const BoxPoint& p) const
{
    double unused;
    return map(p, unused);
}

QPointF BoxProjection::map(const BoxPoint& p, double& depth) const
{
    const Eye e = toEye(p);
    depth = e.z;
    // A point nearer the eye (smaller z) grows; the denominator is held at 5 % of the distance or
    // more, so a point at or behind the eye neither divides by zero nor flips sign.
    const double f = distance_ > 0 ? distance_ / std::max(distance_ + e.z, distance_ * 0.05) : 1.0;
    // Screen y grows downward, so the eye's upward y is subtracted.
    return {centre_.x() + e.x * f * scale_, centre_.y() - e.y * f * scale_};
}

double BoxProjection::depth(const BoxPoint& p) const { return toEye(p).z; }

QPointF BoxProjection::corner(int i) const
{
    // Bit 0 of i is u, bit 1 v, bit 2 w: corner 5 is (1, 0, 1), corner 6 (0, 1, 1).
    return map({double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)});
}

std::vector<double> AxisTicks(const AxisRange& range, double length, double minSpacing)
{
    if (length <= 0) return {};
    // How many ticks fit along the on-screen length: 200 px at 25 px spacing allows 8; at least
    // one, and the count is capped before the int conversion.
    const double maxCount = std::max(1.0, std::floor(length / std::max(1.0, minSpacing)));
    // Points and series are whole numbers, and so are the vertical axes' labels: no step below 1.
    const double step = AxisStep(range.span(), int(std::min(maxCount, 1e6)), kOneTwoFive, 1);
    return StepTicks(range.min, range.max, step);
}

ChartTicks TicksFor(const ChartRanges& ranges, const BoxProjection& box, double labelSpacing,
                    double bottomSpacing)
{
    auto edgeLength = [&](const BoxPoint& a, const BoxPoint& b) {
        // Each axis edge is measured as projected, so a foreshortened axis gets fewer ticks.
        const QPointF d = box.map(b) - box.map(a);
        return std::hypot(d.x(), d.y());
    };
    auto ticks = [](const AxisRange& range, double length, double spacing, auto along) {
        std::vector<AxisTick> out;
        for (double t : AxisTicks(range, length, spacing))
            out.push_back({along(t), QString::number(std::llround(t))});
        return out;
    };
    // A tick's place along its edge as a fraction of the range, 0 at min and 1 at max.
    auto upward = [](const AxisRange& r) { return [r](double t) { return (t - r.min) / r.span(); }; };
    const AxisRange& depth = ranges.depth;
    ChartTicks out;
    out.left = ticks(ranges.left, edgeLength({0, 0, 0}, {0, 1, 0}), labelSpacing, upward(ranges.left));
    out.right = ticks(ranges.right, edgeLength({1, 0, 1}, {1, 1, 1}), labelSpacing, upward(ranges.right));
    out.bottom = ticks(ranges.bottom, edgeLength({0, 0, 0}, {1, 0, 0}), bottomSpacing, upward(ranges.bottom));
    // Depth runs the other way: ToBox puts the largest z at w = 0, so the fraction counts down
    // from max.
    out.depth = ticks(depth, edgeLength({1, 0, 0}, {1, 0, 1}), labelSpacing,
                      [&depth](double t) { return (depth.max - t) / depth.span(); });
    return out;
}

ChartRanges RangesFor(const std::vector<DiagramSurface>& surfaces, const ChartView& view)
{
    // Only the horizontal and depth ranges come from the data; the left and right ranges keep the
    // values r starts with and are only scrolled.
    double xlo = INFINITY, xhi = -INFINITY, zlo = INFINITY, zhi = -INFINITY;
    for (const DiagramSurface& s : surfaces) {
        if (!s.visible) continue;
        for (const DiagramPoint& p : s.points) {
            xlo = std::min(xlo, p.x);
            xhi = std::max(xhi, p.x);
            zlo = std::min(zlo, p.z);
            zhi = std::max(zhi, p.z);
        }
    }
    ChartRanges r;
    r.bottom = Spanning(xlo, xhi);
    r.depth = Spanning(zlo, zhi);
    // Scrolling moves a range by a fraction of its span: scrollX 0.25 on 0..40 gives 10..50.
    const double dx = view.scrollX * r.bottom.span();
    r.bottom = {r.bottom.min + dx, r.bottom.max + dx};
    r.left = {r.left.min + view.scrollY * r.left.span(), r.left.max + view.scrollY * r.left.span()};
    r.right = {r.right.min + view.scrollY * r.right.span(), r.right.max + view.scrollY * r.right.span()};
    return r;
}

BoxPoint ToBox(const DiagramPoint& p, VerticalAxis axis, const ChartRanges& ranges)
{
    // Each point is placed against its own surface's vertical range; values outside a range give
    // box coordinates outside 0..1, which clipping cuts later.
    const AxisRange& vertical = axis == VerticalAxis::Right ? ranges.right : ranges.left;
    return {(p.x - ranges.bottom.min) / ranges.bottom.span(), (p.y - vertical.min) / vertical.span(),
            (ranges.depth.max - p.z) / ranges.depth.span()};
}

namespace {

// A surface's points on a grid of its distinct x values across and z values in depth.
struct SurfaceGrid {
    std::vector<double> xs, zs;
    /// The point at each grid place (z index · xs.size() + x index), or -1.
    std::vector<int> at;
};

SurfaceGrid GridOf(const DiagramSurface& surface)
{
    SurfaceGrid g;
    g.xs.reserve(surface.points.size());
    g.zs.reserve(surface.points.size());
    for (const DiagramPoint& p : surface.points) {
        g.xs.push_back(p.x);
        g.zs.push_back(p.z);
    }
    // Sorted and deduplicated, each list holds every distinct value once, so lower_bound below
    // lands on a value's exact index.
    for (std::vector<double>* v : {&g.xs, &g.zs}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    // A later row replaces an earlier one at the same place.
    g.at.assign(g.xs.size() * g.zs.size(), -1);
    for (std::size_t i = 0; i < surface.points.size(); ++i) {
        const DiagramPoint& p = surface.points[i];
        const auto xi = std::size_t(std::lower_bound(g.xs.begin(), g.xs.end(), p.x) - g.xs.begin());
        const auto zi = std::size_t(std::lower_bound(g.zs.begin(), g.zs.end(), p.z) - g.zs.begin());
        // Points (x 1, z 5), (2, 5), (1, 7) give xs {1, 2}, zs {5, 7} and at {0, 1, 2, -1}: the
        // place x 2, z 7 has no point.
        g.at[zi * g.xs.size() + xi] = int(i);
    }
    return g;
}

// The grid lines drawn of `n`: every step-th, and always the last so that the edges stay.
std::vector<std::size_t> DrawnLines(std::size_t n, int gridStep)
{
    // A step of 0 or below counts as 1. n = 7 with step 3 gives 0, 3, 6; n = 8 gives 0, 3, 6, 7. n
    // must be at least 1, which holds here because the surface has two or more points.
    const std::size_t step = std::size_t(std::max(1, gridStep));
    std::vector<std::size_t> v;
    for (std::size_t i = 0; i < n; i += step) v.push_back(i);
    if (v.back() != n - 1) v.push_back(n - 1);
    return v;
}

} // namespace

void AppendSurfacePrimitives(const DiagramSurface& surface, int index, const ChartRanges& ranges,
                             int gridStep, std::vector<ChartPrimitive>& out)
{
    if (surface.points.empty()) return;
    if (surface.points.size() == 1) {
        // A surface of one point, as every row of a project whose object changes on every row
        // is: no grid to build.
        ChartPrimitive c;
        c.kind = PrimitiveKind::Dot;
        c.surface = index;
        c.points[c.count++] = ToBox(surface.points.front(), surface.axis, ranges);
        if (ClipToBox(c)) out.push_back(c);
        return;
    }
    const SurfaceGrid grid = GridOf(surface);
    const std::size_t nx = grid.xs.size();
    // Grid places off the drawn lines are skipped altogether; this is how a coarser step thins the
    // surface.
    const std::vector<std::size_t> cols = DrawnLines(nx, gridStep),
                                   rows = DrawnLines(grid.zs.size(), gridStep);
    const std::size_t nc = cols.size(), nr = rows.size();

    auto boxOf = [&](int point) { return ToBox(surface.points[std::size_t(point)], surface.axis, ranges); };
    // Each piece is clipped as it is made; a piece wholly outside the box is not added.
    auto add = [&](PrimitiveKind kind, std::initializer_list<int> points) {
        ChartPrimitive c;
        c.kind = kind;
        c.surface = index;
        for (int p : points) c.points[c.count++] = boxOf(p);
        if (ClipToBox(c)) out.push_back(c);
    };

    // Which grid places and which edges between them a drawn cell already shows.
    std::vector<char> covered(nc * nr, 0), acrossDone(nc * nr, 0), deepDone(nc * nr, 0);
    // c and r index the drawn lines, not the full grid; the result is -1 where no point sits.
    auto pointAt = [&](std::size_t c, std::size_t r) { return grid.at[rows[r] * nx + cols[c]]; };
    for (std::size_t r = 0; r + 1 < nr; ++r)
        for (std::size_t c = 0; c + 1 < nc; ++c) {
            const int a = pointAt(c, r), b = pointAt(c + 1, r), d = pointAt(c + 1, r + 1),
                      e = pointAt(c, r + 1);
            // A cell with a missing corner is not filled; its existing edges are left to the
            // segment pass below.
            if (a < 0 || b < 0 || d < 0 || e < 0) continue;
            // Corners go round the cell so that the quad does not cross itself.
            add(PrimitiveKind::Quad, {a, b, d, e});
            for (auto [cc, rr] : {std::pair{c, r}, {c + 1, r}, {c + 1, r + 1}, {c, r + 1}})
                covered[rr * nc + cc] = 1;
            // acrossDone at (r, c) stands for the edge from column c to c+1 on row r, deepDone at
            // (r, c) for the edge from row r to r+1 in column c; this cell shows both of each.
            acrossDone[r * nc + c] = acrossDone[(r + 1) * nc + c] = 1;
            deepDone[r * nc + c] = deepDone[r * nc + c + 1] = 1;
        }
    // Every measurement stays visible: neighbours no cell joins are joined by a line, and a
    // point with no neighbour at all is drawn on its own.
    for (std::size_t r = 0; r < nr; ++r)
        for (std::size_t c = 0; c < nc; ++c) {
            const int a = pointAt(c, r);
            if (a < 0) continue;
            // Only edges no quad has drawn become segments.
            if (c + 1 < nc && !acrossDone[r * nc + c])
                if (const int b = pointAt(c + 1, r); b >= 0) {
                    add(PrimitiveKind::Segment, {a, b});
                    covered[r * nc + c] = covered[r * nc + c + 1] = 1;
                }
            if (r + 1 < nr && !deepDone[r * nc + c])
                if (const int b = pointAt(c, r + 1); b >= 0) {
                    add(PrimitiveKind::Segment, {a, b});
                    covered[r * nc + c] = covered[(r + 1) * nc + c] = 1;
                }
        }
    for (std::size_t r = 0; r < nr; ++r)
        for (std::size_t c = 0; c < nc; ++c)
            if (const int a = pointAt(c, r); a >= 0 && !covered[r * nc + c]) add(PrimitiveKind::Dot, {a});
}

ProjectedPieces ProjectInDepthOrder(const std::vector<ChartPrimitive>& primitives,
                                    const BoxProjection& projection)
{
    ProjectedPieces out;
    // All corners share one flat list; each piece keeps its first index and count into it instead
    // of a list of its own.
    out.pieces.resize(primitives.size());
    std::size_t corners = 0;
    for (const ChartPrimitive& c : primitives) corners += c.count;
    out.corners.resize(corners);
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < primitives.size(); ++i) {
        const ChartPrimitive& c = primitives[i];
        ProjectedPiece& piece = out.pieces[i];
        double sum = 0;
        for (int k = 0; k < c.count; ++k) {
            double depth;
            out.corners[next + std::uint32_t(k)] = projection.map(c.points[std::size_t(k)], depth);
            sum += depth;
        }
        // A piece's depth is the mean eye z of its corners; larger z is farther from the eye.
        piece.depth = c.count ? sum / c.count : 0;
        // index keeps the piece's place in primitives, which the sort below reorders.
        piece.index = int(i);
        piece.surface = c.surface;
        piece.kind = c.kind;
        piece.count = c.count;
        piece.first = next;
        next += c.count;
    }
    // Farthest first; equal depths keep their order so that a frame never flickers.
    std::stable_sort(out.pieces.begin(), out.pieces.end(),
                     [](const ProjectedPiece& a, const ProjectedPiece& b) { return a.depth > b.depth; });
    return out;
}

std::vector<int> DepthOrder(const std::vector<ChartPrimitive>& primitives, const BoxProjection& projection)
{
    const ProjectedPieces projected = ProjectInDepthOrder(primitives, projection);
    std::vector<int> order;
    order.reserve(projected.pieces.size());
    for (const ProjectedPiece& piece : projected.pieces) order.push_back(piece.index);
    return order;
}

QString MarkText(double value, const QLocale& locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::DefaultNumberOptions); // grouping on
    // Three decimals, then trailing zeros and a bare decimal point are stripped: 1234.5 in the C
    // locale becomes "1,234.500", then "1,234.5".
    QString text = l.toString(value, 'f', 3);
    const QString point = l.decimalPoint();
    // The check keeps the zeros of a whole number if the text has no decimal point.
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(point)) text.chop(point.size());
    }
    // A small negative such as -0.0004 becomes "-0.000", strips to "-0" and is shown as 0.
    if (text == QStringLiteral("-0")) text = QStringLiteral("0");
    return text;
}
