#include "view/contour_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zelka {
namespace {

// The segments at each edge: tables of one entry per edge of the section,
// kept by each thread from one call to the next (fresh pages for a section of
// a million edges cost more than tracing it) and all -1 between levels.
struct EdgeTables {
  std::vector<int> firstAt, secondAt;
  bool clean = true;  // false while a level is traced

  void Prepare(std::size_t edges) {
    if (!clean) {
      std::fill(firstAt.begin(), firstAt.end(), -1);
      std::fill(secondAt.begin(), secondAt.end(), -1);
    }
    if (firstAt.size() < edges) {
      firstAt.resize(edges, -1);
      secondAt.resize(edges, -1);
    }
    clean = true;
  }
};

// Edge numbering: the edge from sample (i, j) to (i + 1, j) is j (w - 1) + i;
// the edge from (i, j) to (i, j + 1) is (w - 1) h + j w + i.
class LevelTracer {
 public:
  LevelTracer(const float* values, int width, int height, EdgeTables& tables)
      : v_(values), w_(width), h_(height),
        horizontal_(static_cast<std::int64_t>(width - 1) * height),
        tables_(tables), firstAt_(tables.firstAt), secondAt_(tables.secondAt) {
    tables.Prepare(static_cast<std::size_t>(horizontal_ + static_cast<std::int64_t>(width) * (height - 1)));
  }

  // The squares in tiles of TileSide x TileSide, with the lowest and highest
  // sample each touches: a level outside a tile's range crosses none of its
  // squares, so that a level is traced at the cost of the tiles it passes.
  static constexpr int TileSide = 32;
  void MeasureTiles() {
    tilesX_ = (w_ - 1 + TileSide - 1) / TileSide;
    tilesY_ = (h_ - 1 + TileSide - 1) / TileSide;
    tileLow_.assign(static_cast<std::size_t>(tilesX_) * tilesY_, INFINITY);
    tileHigh_.assign(tileLow_.size(), -INFINITY);
    for (int j = 0; j < h_; ++j) {
      const float* row = v_ + static_cast<std::size_t>(j) * w_;
      // Sample row j belongs to the squares of rows j - 1 and j.
      for (int tj : {(j - 1) / TileSide, std::min(j, h_ - 2) / TileSide}) {
        if (j == 0 && tj != 0) continue;
        for (int ti = 0; ti < tilesX_; ++ti) {
          const int from = ti * TileSide, to = std::min(from + TileSide, w_ - 1);
          float lo = tileLow_[static_cast<std::size_t>(tj) * tilesX_ + ti];
          float hi = tileHigh_[static_cast<std::size_t>(tj) * tilesX_ + ti];
          for (int i = from; i <= to; ++i) {
            lo = std::min(lo, row[i]);  // NaN compares false and is passed over
            hi = std::max(hi, row[i]);
          }
          tileLow_[static_cast<std::size_t>(tj) * tilesX_ + ti] = lo;
          tileHigh_[static_cast<std::size_t>(tj) * tilesX_ + ti] = hi;
        }
      }
    }
  }

  void Trace(float level, std::vector<ContourLine>& out) {
    level_ = level;
    segments_.clear();
    tables_.clean = false;
    if (tileLow_.empty()) MeasureTiles();
    for (int tj = 0; tj < tilesY_; ++tj) {
      for (int ti = 0; ti < tilesX_; ++ti) {
        const std::size_t t = static_cast<std::size_t>(tj) * tilesX_ + ti;
        // Every corner below, or every corner at or above: no square is cut.
        if (!(tileHigh_[t] >= level) || tileLow_[t] >= level) continue;
        const int i0 = ti * TileSide, i1 = std::min(i0 + TileSide, w_ - 1);
        const int j0 = tj * TileSide, j1 = std::min(j0 + TileSide, h_ - 1);
        for (int j = j0; j < j1; ++j) {
          const float* low = v_ + static_cast<std::size_t>(j) * w_;
          const float* high = low + w_;
          bool left0 = low[i0] >= level, left3 = high[i0] >= level;
          for (int i = i0; i < i1; ++i) {
            const bool right1 = low[i + 1] >= level, right2 = high[i + 1] >= level;
            // Most squares lie wholly on one side (a NaN compares as below).
            const bool uniform = left0 == right1 && left0 == right2 && left0 == left3;
            if (!uniform) AddSquare(i, j);
            left0 = right1, left3 = right2;
          }
        }
      }
    }
    Join(out);
    for (const Segment& s : segments_) {  // leave the tables clear for the next level
      firstAt_[s.a] = secondAt_[s.a] = -1;
      firstAt_[s.b] = secondAt_[s.b] = -1;
    }
    tables_.clean = true;
  }

 private:
  struct Segment {
    std::int64_t a, b;  // the edges it joins
  };

  float V(int i, int j) const { return v_[static_cast<std::size_t>(j) * w_ + i]; }
  std::int64_t HEdge(int i, int j) const { return static_cast<std::int64_t>(j) * (w_ - 1) + i; }
  std::int64_t VEdge(int i, int j) const {
    return horizontal_ + static_cast<std::int64_t>(j) * w_ + i;
  }

  void AddSquare(int i, int j) {
    const float c0 = V(i, j), c1 = V(i + 1, j), c2 = V(i + 1, j + 1), c3 = V(i, j + 1);
    if (std::isnan(c0) || std::isnan(c1) || std::isnan(c2) || std::isnan(c3)) return;
    const bool a0 = c0 >= level_, a1 = c1 >= level_, a2 = c2 >= level_, a3 = c3 >= level_;
    // Edges bottom, right, top, left; each cut where its ends differ.
    const std::int64_t edge[4] = {HEdge(i, j), VEdge(i + 1, j), HEdge(i, j + 1), VEdge(i, j)};
    const bool cut[4] = {a0 != a1, a1 != a2, a3 != a2, a0 != a3};
    const int cuts = cut[0] + cut[1] + cut[2] + cut[3];
    if (cuts == 2) {
      int e[2], n = 0;
      for (int k = 0; k < 4; ++k)
        if (cut[k]) e[n++] = k;
      Add(edge[e[0]], edge[e[1]]);
    } else if (cuts == 4) {
      const bool centreAbove = (c0 + c1 + c2 + c3) * 0.25f >= level_;
      if (centreAbove == a0) {
        // Corners 0 and 2 join through the centre: cut off corners 1 and 3.
        Add(edge[0], edge[1]);
        Add(edge[2], edge[3]);
      } else {
        Add(edge[3], edge[0]);
        Add(edge[1], edge[2]);
      }
    }
  }

  void Add(std::int64_t a, std::int64_t b) {
    const int s = static_cast<int>(segments_.size());
    segments_.push_back({a, b});
    Attach(a, s);
    Attach(b, s);
  }
  void Attach(std::int64_t edge, int s) {
    if (firstAt_[edge] < 0) firstAt_[edge] = s;
    else secondAt_[edge] = s;
  }
  int Other(std::int64_t edge, int s) const {
    return firstAt_[edge] == s ? secondAt_[edge] : firstAt_[edge];
  }

  ContourPoint PointOn(std::int64_t edge) const {
    int i, j;
    bool vertical = edge >= horizontal_;
    if (!vertical) {
      i = static_cast<int>(edge % (w_ - 1));
      j = static_cast<int>(edge / (w_ - 1));
    } else {
      i = static_cast<int>((edge - horizontal_) % w_);
      j = static_cast<int>((edge - horizontal_) / w_);
    }
    const float a = V(i, j);
    const float b = vertical ? V(i, j + 1) : V(i + 1, j);
    const float t = (level_ - a) / (b - a);  // a and b lie on opposite sides: b != a
    return vertical ? ContourPoint{static_cast<float>(i), j + t}
                    : ContourPoint{i + t, static_cast<float>(j)};
  }

  // Walks from segment s out through `edge`, appending the edge points met,
  // until the line ends or comes back to `stop`.
  void Walk(int s, std::int64_t edge, int stop, std::vector<std::int64_t>& edges, bool& closed) {
    for (;;) {
      const int next = Other(edge, s);
      if (next < 0) return;
      if (next == stop) {
        closed = true;
        return;
      }
      used_[next] = 1;
      const Segment& n = segments_[next];
      edge = n.a == edge ? n.b : n.a;
      edges.push_back(edge);
      s = next;
    }
  }

  void Join(std::vector<ContourLine>& out) {
    used_.assign(segments_.size(), 0);
    std::vector<std::int64_t> forward, backward;
    for (int s = 0; s < static_cast<int>(segments_.size()); ++s) {
      if (used_[s]) continue;
      used_[s] = 1;
      forward.assign({segments_[s].a, segments_[s].b});
      backward.clear();
      bool closed = false;
      Walk(s, segments_[s].b, s, forward, closed);
      if (!closed) Walk(s, segments_[s].a, s, backward, closed);
      ContourLine line;
      line.level = level_;
      line.closed = closed;
      line.points.reserve(forward.size() + backward.size());
      for (auto it = backward.rbegin(); it != backward.rend(); ++it) line.points.push_back(PointOn(*it));
      for (std::int64_t e : forward) line.points.push_back(PointOn(e));
      if (closed && line.points.size() > 1) line.points.pop_back();  // the start, met again
      out.push_back(std::move(line));
    }
  }

  const float* v_;
  int w_, h_;
  std::int64_t horizontal_;
  EdgeTables& tables_;
  std::vector<int>& firstAt_;
  std::vector<int>& secondAt_;
  std::vector<Segment> segments_;
  std::vector<unsigned char> used_;
  std::vector<float> tileLow_, tileHigh_;
  int tilesX_ = 0, tilesY_ = 0;
  float level_ = 0;
};

}  // namespace

std::vector<ContourLine> TraceContours(const float* values, int width, int height,
                                       const std::vector<float>& levels) {
  std::vector<ContourLine> lines;
  if (values == nullptr || width < 2 || height < 2) return lines;
  thread_local EdgeTables tables;
  LevelTracer tracer(values, width, height, tables);
  // Levels outside the samples' range cross nothing: skip their scan.
  float low = INFINITY, high = -INFINITY;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  for (std::size_t k = 0; k < count; ++k) {
    low = std::min(low, values[k]);   // NaN compares false and is passed over
    high = std::max(high, values[k]);
  }
  for (float level : levels) {
    if (std::isfinite(level) && level > low && level <= high) tracer.Trace(level, lines);
  }
  return lines;
}

}  // namespace zelka
