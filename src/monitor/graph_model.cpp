/*
 * Keeps the recorded samples of a trend in two forms. The raw list is thinned when it is full. A
 * fixed array of buckets holds mean x and the y extremes, and adjacent buckets are merged in pairs
 * when the array runs out. SetRange and SetViewRange fix the visible range and the grid steps.
 * Layout uses the caller's text measure to place the plot rectangle, grid lines, labels and the
 * curve in pixels. m_drawMode chooses the curve: the envelope of the raw samples, a line through
 * the buckets, or the envelope of the buckets. Every change calls Touch.
 */
#include "monitor/graph_model.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// x stays within 0 (or -kXLimit when m_bNegativeX is set) … kXLimit, and y within ±kYLimit.
constexpr double kXLimit = 36000000.0;
constexpr double kYLimit = 1000000.0;
constexpr double kMinXSpan = 0.001;
constexpr double kMinYSpan = 0.0001;
// For example, an x range of 5 … 5 becomes 5 … 5.1.
constexpr double kEmptySpanWidening = 0.1;

// NaN and the infinities become 0.
double Finite(double value) { return std::isfinite(value) ? value : 0.0; }

// Keeps low … high within lowest … highest, moving rather than cutting the span where it can.
void KeepWithin(double& low, double& high, double lowest, double highest)
{
    if (high > highest) {
        low = std::max(lowest, low - (high - highest));
        high = highest;
    }
    if (low < lowest) {
        high = std::min(highest, high + (lowest - low));
        low = lowest;
    }
}

// A span below the minimum becomes the minimum, centred a half minimum above the middle.
void WidenTo(double& low, double& high, double minSpan)
{
    // A reversed range counts as too narrow.
    if (high - low >= minSpan)
        return;
    // For example, 1 … 1 with a minimum of 0.001 gives 0.9995 … 1.0005, which is centred on the
    // old middle. 3 … 1 gives 1.9995 … 2.0005.
    const double centre = (low + high) * 0.5 + minSpan * 0.5;
    high = centre;
    low = centre - minSpan;
}

std::string NumberLabel(double value, double step, int digits)
{
    // With a step of 1 or more, digits acts as a field width with no decimals; below that, it
    // gives the number of decimals.
    if (step >= 1.0)
        return WithoutMinusZero(fmt::format("{:{}.0f}", value, digits));
    return WithoutMinusZero(fmt::format("{:.{}f}", value, digits));
}

GraphBucket Merged(const GraphBucket& a, const GraphBucket& b)
{
    GraphBucket merged;
    merged.count = a.count + b.count;
    // The mean is weighted by count: counts 2 and 2 with means 1 and 3 give 2. Two empty buckets
    // give 0.
    merged.meanX = merged.count == 0 ? 0.0 : (a.count * a.meanX + b.count * b.meanX) / merged.count;
    merged.minY = std::min(a.minY, b.minY);
    merged.maxY = std::max(a.maxY, b.maxY);
    return merged;
}

// A polyline's vertical segment for one pixel column: to the first row, then to the second
// when it differs.
void FinishColumn(std::vector<GraphPoint>& points, int column, int firstRow, int secondRow)
{
    points.push_back({column, firstRow});
    if (secondRow != firstRow)
        points.push_back({column, secondRow});
}

}  // namespace

CGraphModel::CGraphModel() : m_buckets(kBucketCount) {}

void CGraphModel::SetViewRange(double xMin, double xMax, double yMin, double yMax)
{
    // The steps are computed only after widening and limiting, so they fit the range that is
    // finally stored.
    GraphRange range{Finite(xMin), Finite(xMax), Finite(yMin), Finite(yMax)};
    WidenTo(range.xMin, range.xMax, kMinXSpan);
    WidenTo(range.yMin, range.yMax, kMinYSpan);
    KeepWithin(range.xMin, range.xMax, m_bNegativeX ? -kXLimit : 0.0, kXLimit);
    KeepWithin(range.yMin, range.yMax, -kYLimit, kYLimit);
    m_range = range;
    m_xStep = NiceStep(range.xMax - range.xMin, m_nXDigits);
    m_yStep = NiceStep(range.yMax - range.yMin, m_nYDigits);
    Touch();
}

void CGraphModel::SetRange(double xMin, double xMax, double yMin, double yMax)
{
    if (xMin == xMax)
        xMax += kEmptySpanWidening;
    if (yMin == yMax)
        yMax += kEmptySpanWidening;
    SetViewRange(xMin, xMax, yMin, yMax);
}

void CGraphModel::AddPoint(double x, double y)
{
    // Live values are finite; anything else would poison the buckets' extremes.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // Thinning happens before the push, so the list stays below the limit.
    if (m_samples.size() >= kMaxSamples)
        ThinSamples();
    // Once an out-of-order x arrives, the flag stays false until Clear.
    m_bSortedX = m_bSortedX && (m_samples.empty() || m_samples.back().x <= x);
    m_samples.push_back({x, y});
    // A new bucket is started only when the current one is full. Reaching the end of the array
    // merges the buckets and continues in the middle.
    if (m_buckets[static_cast<std::size_t>(m_nCurrentBucket)].count >= m_nPointsPerBucket) {
        if (++m_nCurrentBucket == kBucketCount)
            MergeBuckets();
    }
    GraphBucket& bucket = m_buckets[static_cast<std::size_t>(m_nCurrentBucket)];
    bucket.meanX = (bucket.count * bucket.meanX + x) / (bucket.count + 1);
    // The first sample of a bucket sets both extremes.
    bucket.minY = bucket.count == 0 ? y : std::min(bucket.minY, y);
    bucket.maxY = bucket.count == 0 ? y : std::max(bucket.maxY, y);
    ++bucket.count;
    Touch();
}

void CGraphModel::MergeBuckets()
{
    constexpr int kHalf = kBucketCount / 2;
    // Pairs (0,1), (2,3) and so on fold into the lower half. The cleared bucket kHalf becomes
    // current, and the capacity follows bucket 0's count, so it doubles from 1 to 2.
    for (std::size_t k = 0; k < kHalf; ++k)
        m_buckets[k] = Merged(m_buckets[2 * k], m_buckets[2 * k + 1]);
    std::fill(m_buckets.begin() + kHalf, m_buckets.end(), GraphBucket{});
    m_nCurrentBucket = kHalf;
    m_nPointsPerBucket = m_buckets[0].count;
}

// Halves the raw list: of every run of four samples the lowest and the highest stay, in
// their order, so each pixel column of a long recording keeps its extremes.
void CGraphModel::ThinSamples()
{
    std::size_t kept = 0;
    std::size_t i = 0;
    // For example, the y values 3, 1, 4, 1 keep 1 and 4: the first lowest and the last highest.
    for (; i + 4 <= m_samples.size(); i += 4) {
        const auto run = m_samples.begin() + static_cast<std::ptrdiff_t>(i);
        const auto [low, high] = std::minmax_element(run, run + 4, [](const GraphSample& a, const GraphSample& b) {
            return a.y < b.y;
        });
        const auto first = std::min(low, high);
        const auto second = std::max(low, high);
        m_samples[kept++] = *first;
        if (second != first)
            m_samples[kept++] = *second;
    }
    // A tail shorter than four is copied unchanged, so each pass keeps roughly half.
    for (; i < m_samples.size(); ++i)
        m_samples[kept++] = m_samples[i];
    m_samples.resize(kept);
}

void CGraphModel::Clear()
{
    m_samples.clear();
    m_bSortedX = true;
    std::fill(m_buckets.begin(), m_buckets.end(), GraphBucket{});
    m_nCurrentBucket = 0;
    m_nPointsPerBucket = 1;
    Touch();
}


std::span<const GraphBucket> CGraphModel::Buckets() const
{
    // Empty until the first point arrives. After that, the span runs through the current bucket,
    // which may be only partly filled.
    if (m_buckets[0].count == 0)
        return {};
    return std::span<const GraphBucket>(m_buckets.data(), static_cast<std::size_t>(m_nCurrentBucket) + 1);
}

std::size_t CGraphModel::MemoryBytes() const
{
    // This is an estimate from capacities, not sizes.
    return sizeof(*this) + m_samples.capacity() * sizeof(GraphSample) + m_buckets.capacity() * sizeof(GraphBucket)
        + m_strUnit.capacity();
}

std::string CGraphModel::XLabel(double value) const
{
    return m_bTimeAxis ? TimeLabel(value) : NumberLabel(value, m_xStep, m_nXDigits);
}

std::string CGraphModel::YLabel(double value) const { return NumberLabel(value, m_yStep, m_nYDigits); }

// h:mm:ss, with the step's decimals below one second. The value is rounded to the shown
// decimals first, so 59.99999 reads 0:01:00 rather than 0:00:60.
std::string CGraphModel::TimeLabel(double value) const
{
    const int decimals = m_xStep >= 1.0 ? 0 : m_nXDigits;
    const double scale = std::pow(10.0, decimals);
    // For example, 3725.5 with one decimal gives 1 hour, minute 62 % 60 = 2 and seconds "05.5", so
    // the label reads "1:02:05.5". The minus sign appears only when the rounded value is non-zero.
    const double seconds = std::round(std::fabs(value) * scale) / scale;
    const auto hours = static_cast<long long>(seconds / 3600.0);
    const auto minutes = static_cast<long long>(seconds / 60.0) % 60;
    const int width = decimals == 0 ? 2 : decimals + 3;
    const char* sign = value < 0 && seconds > 0 ? "-" : "";
    return fmt::format("{}{}:{:02}:{:0{}.{}f}", sign, hours, minutes, std::fmod(seconds, 60.0), width, decimals);
}

CPixelAxis CGraphModel::XAxis(const GraphRect& plot) const
{
    return CPixelAxis(m_range.xMin, m_range.xMax, plot.left, plot.right);
}

CPixelAxis CGraphModel::YAxis(const GraphRect& plot) const
{
    return CPixelAxis(m_range.yMin, m_range.yMax, plot.bottom, plot.top);
}

GraphFrame CGraphModel::Layout(int width, int height, const MeasureText& measure) const
{
    GraphFrame frame;
    // A zero or negative size gives an empty frame.
    if (width <= 0 || height <= 0)
        return frame;
    const GraphRect client{0, 0, width, height};
    // Pens widen with the picture: a width of 2500 gives a grid pen of 3 and a curve pen of 6.
    frame.gridPenWidth = width / 1000 + 1;
    frame.curvePenWidth = (width / 1000) * 2 + 2;
    const std::vector<double> xs = AxisValues(m_range.xMin, m_range.xMax, m_xStep);
    const std::vector<double> ys = AxisValues(m_range.yMin, m_range.yMax, m_yStep);

    // The last x label supplies the text height and the right margin; "0" stands in when there are
    // no grid values.
    const TextExtent lastX = measure(xs.empty() ? std::string("0") : XLabel(xs.back()));
    const int h = lastX.height;
    GraphRect plot = client;
    plot.bottom = client.bottom - h - 2;
    if (m_bLabelMargins) {
        plot.top = client.top + h / 2 + 1;
        plot.right = client.right + 1 - lastX.width / 2;
    }
    // The unit sits left of the plot, so no grid line runs through it.
    const std::string unit = m_strUnit.empty() ? std::string() : "(" + m_strUnit + ")";
    if (!unit.empty())
        plot.left = std::max(plot.left, measure(unit).width + 3);
    std::vector<GraphText> yLabels;
    for (double y : ys) {
        GraphText label{0, 0, YLabel(y)};
        label.x = measure(label.text).width;  // the width until the plot is known
        // The plot starts 2 pixels right of the widest y label.
        plot.left = std::max(plot.left, label.x + 2);
        yLabels.push_back(std::move(label));
    }

    const CPixelAxis X = XAxis(plot);
    const CPixelAxis Y = YAxis(plot);
    for (double y : ys) {
        const int row = Y(y);
        // Grid lines whose pixel falls outside the picture are skipped.
        if (client.top <= row && row <= client.bottom)
            frame.grid.push_back({{plot.left, row}, {plot.right, row}});
    }
    for (double x : xs) {
        const int column = X(x);
        if (client.left <= column && column <= client.right)
            frame.grid.push_back({{column, plot.bottom}, {column, plot.top}});
    }

    // Labels near the top push the unit below them; the lowest one stays clear of the x labels.
    int unitTop = 0;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        // For example, with h = 12 and bottom 300, a label whose middle row is above 282 but would
        // end below 288 is moved to row 282.
        int e = std::max(Y(ys[i]), client.top + h / 2);
        if (e + h / 2 > client.bottom - h)
            e = client.bottom - static_cast<int>(h * 1.5);
        GraphText& label = yLabels[i];
        if (client.top <= e && e <= client.bottom)
            frame.labels.push_back({plot.left - label.x - 1, e - h / 2, label.text});
        // The last label in the top 1.5 text heights decides where the unit goes.
        if (e >= client.top && e < h * 1.5)
            unitTop = e + h / 2;
    }
    for (double x : xs) {
        const int column = X(x);
        if (column < client.left || column > client.right)
            continue;
        GraphText label{0, plot.bottom + 1, XLabel(x)};
        label.x = column - measure(label.text).width / 2;
        // The "(sec)" suffix is added after centring, so the centre uses the bare text while the
        // clamp uses the full text.
        if (m_bTimeAxis && x == 0.0)
            label.text += "(sec)";
        // The outermost labels stay whole inside the picture.
        label.x = std::clamp(label.x, client.left, std::max(client.left, client.right - measure(label.text).width));
        frame.labels.push_back(std::move(label));
    }
    if (!unit.empty())
        frame.labels.push_back({1, unitTop, unit});

    frame.plot = plot;
    // The right edge of the picture lets the raw-sample curve stop once it runs off the picture.
    frame.curve = CurvePoints(plot, client.right);
    return frame;
}

std::vector<GraphPoint> CGraphModel::CurvePoints(const GraphRect& plot, int clientRight) const
{
    const CPixelAxis X = XAxis(plot);
    const CPixelAxis Y = YAxis(plot);
    if (m_drawMode == GraphDrawMode::RawSamples)
        return EnvelopeOfSamples(X, Y, clientRight);
    // The bucket curves start at bucket 0 and draw to each following one: one bucket draws nothing.
    if (Buckets().size() < 2)
        return {};
    return m_drawMode == GraphDrawMode::BucketLine ? LineThroughBuckets(X, Y) : EnvelopeOfBuckets(X, Y);
}

// A bucket span with at least one entry is required, because bucket 0 is read directly. Buckets
// that map to the same column are merged, and each column is drawn from its lowest row to its
// highest row.
std::vector<GraphPoint> CGraphModel::EnvelopeOfBuckets(const CPixelAxis& X, const CPixelAxis& Y) const
{
    std::vector<GraphPoint> points;
    const std::span<const GraphBucket> buckets = Buckets();
    int column = X(buckets[0].meanX);
    double low = buckets[0].minY;
    double high = buckets[0].maxY;
    points.push_back({column, Y(low)});
    for (const GraphBucket& bucket : buckets.subspan(1)) {
        const int x = X(bucket.meanX);
        if (x == column) {
            low = std::min(low, bucket.minY);
            high = std::max(high, bucket.maxY);
            continue;
        }
        FinishColumn(points, column, Y(low), Y(high));
        column = x;
        low = bucket.minY;
        high = bucket.maxY;
    }
    FinishColumn(points, column, Y(low), Y(high));
    return points;
}

std::vector<GraphPoint> CGraphModel::EnvelopeOfSamples(const CPixelAxis& X, const CPixelAxis& Y, int clientRight) const
{
    std::vector<GraphPoint> points;
    const auto first = m_samples.begin();
    const auto last = m_samples.end();
    if (first == last)
        return points;
    // The samples of a time recording come in x order: runs and the first visible sample are
    // then found by bisection instead of mapping every sample.
    const auto end = [&](auto from, auto inRun) {
        // Bisection assumes that X keeps the order of x. When the samples are not sorted, a run is
        // the consecutive samples that share a column.
        return m_bSortedX ? std::partition_point(from, last, inRun) : std::find_if_not(from, last, inRun);
    };
    // Start one sample before the first visible one, so the line enters from the left.
    const auto visible = end(first, [&](const GraphSample& s) { return X(s.x) < 0; });
    // For example, if the first visible sample is at index 5, drawing starts at 4. If nothing is
    // visible among 10 samples, drawing starts at index 8.
    auto run = visible == last ? last - std::min<std::ptrdiff_t>(2, last - first)
                               : visible - (visible == first ? 0 : 1);
    points.push_back({X(run->x), Y(run->y)});
    // Rows fall as values rise: a column's extreme rows are those of its extreme values.
    while (run != last) {
        const int column = X(run->x);
        const auto runEnd = end(run, [&](const GraphSample& s) { return X(s.x) == column; });
        const auto [low, high] = std::minmax_element(run, runEnd, [](const GraphSample& a, const GraphSample& b) {
            return a.y < b.y;
        });
        FinishColumn(points, column, Y(high->y), Y(low->y));
        // The first column past the picture is still drawn, so the line leaves on the right.
        if (column > clientRight)
            break;
        run = runEnd;
    }
    return points;
}

std::vector<GraphPoint> CGraphModel::LineThroughBuckets(const CPixelAxis& X, const CPixelAxis& Y) const
{
    std::vector<GraphPoint> points;
    const std::span<const GraphBucket> buckets = Buckets();
    points.reserve(buckets.size());
    for (const GraphBucket& bucket : buckets)
        points.push_back({X(bucket.meanX), Y(bucket.minY)});
    return points;
}
