#pragma once

#include "monitor/graph_scale.h"

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct GraphSample {
    double x = 0.0;
    double y = 0.0;
};

// Condensed samples: their count, mean x and the extremes of y.
struct GraphBucket {
    int count = 0;
    double meanX = 0.0;
    double minY = 0.0;
    double maxY = 0.0;
};

enum class GraphDrawMode {
    BucketEnvelope = 0,  // a vertical min/max segment per pixel column of the buckets
    RawSamples = 1,      // the same from every raw sample
    BucketLine = 2,      // a line through the buckets' (mean x, min y)
};

struct GraphRange {
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
};

// Everything one picture of the graph shows, in pixels of a client area at (0, 0).
struct GraphFrame {
    GraphRect plot;
    int gridPenWidth = 1;
    int curvePenWidth = 2;
    std::vector<GraphLine> grid;
    std::vector<GraphText> labels;  // y labels, x labels, then the unit
    std::vector<GraphPoint> curve;  // one polyline
};

// The arithmetic of the self-drawn x/y chart: view range with its limits and grid steps, the
// samples and their buckets, axis labels, and the layout of a frame. The widget only paints.
class CGraphModel {
public:
    static constexpr int kBucketCount = 10000;
    // Raw samples kept before the list is thinned to the extremes of each run of four: 64 MiB,
    // a day at more than 45 samples a second.
    static constexpr std::size_t kMaxSamples = std::size_t{1} << 22;

    CGraphModel();

    // Normalises the range (minimum spans, limits), takes the grid steps and digit counts.
    void SetViewRange(double xMin, double xMax, double yMin, double yMax);
    // Widens an empty span by 0.1, then SetViewRange.
    void SetRange(double xMin, double xMax, double yMin, double yMax);
    void AddPoint(double x, double y);
    void Clear();

    void SetDrawMode(GraphDrawMode mode) { Change(m_drawMode, mode); }
    void SetTimeAxis(bool on) { Change(m_bTimeAxis, on); }
    void SetLabelMargins(bool on) { Change(m_bLabelMargins, on); }
    void SetNegativeX(bool on) { Change(m_bNegativeX, on); }
    void SetUnitText(std::string unit) { Change(m_strUnit, std::move(unit)); }

    GraphDrawMode DrawMode() const { return m_drawMode; }
    const GraphRange& ViewRange() const { return m_range; }
    double XStep() const { return m_xStep; }
    double YStep() const { return m_yStep; }
    const std::string& UnitText() const { return m_strUnit; }
    const std::vector<GraphSample>& Samples() const { return m_samples; }
    // Buckets 0 … current; empty before the first point.
    std::span<const GraphBucket> Buckets() const;
    int PointsPerBucket() const { return m_nPointsPerBucket; }
    // Changes whenever a frame would look different (the "dirty" mark of the picture).
    unsigned Revision() const { return m_nRevision; }
    std::size_t MemoryBytes() const;

    std::string XLabel(double value) const;
    std::string YLabel(double value) const;

    GraphFrame Layout(int width, int height, const MeasureText& measure) const;
    // The curve of the draw mode as a polyline on the plot; clientRight ends the raw walk.
    std::vector<GraphPoint> CurvePoints(const GraphRect& plot, int clientRight) const;

private:
    void Touch() { ++m_nRevision; }
    template <class T>
    void Change(T& member, T value)
    {
        member = std::move(value);
        Touch();
    }
    void MergeBuckets();
    void ThinSamples();
    std::string TimeLabel(double value) const;
    CPixelAxis XAxis(const GraphRect& plot) const;
    CPixelAxis YAxis(const GraphRect& plot) const;
    std::vector<GraphPoint> EnvelopeOfBuckets(const CPixelAxis& X, const CPixelAxis& Y) const;
    std::vector<GraphPoint> EnvelopeOfSamples(const CPixelAxis& X, const CPixelAxis& Y, int clientRight) const;
    std::vector<GraphPoint> LineThroughBuckets(const CPixelAxis& X, const CPixelAxis& Y) const;

    GraphRange m_range;
    double m_xStep = 0.0;
    double m_yStep = 0.0;
    int m_nXDigits = 0;
    int m_nYDigits = 0;
    std::vector<GraphSample> m_samples;
    bool m_bSortedX = true;  // every sample's x at least its predecessor's
    std::vector<GraphBucket> m_buckets;
    int m_nCurrentBucket = 0;
    int m_nPointsPerBucket = 1;
    GraphDrawMode m_drawMode = GraphDrawMode::BucketEnvelope;
    bool m_bTimeAxis = false;
    bool m_bLabelMargins = false;
    bool m_bNegativeX = false;
    std::string m_strUnit;
    unsigned m_nRevision = 0;
};
