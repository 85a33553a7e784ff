// Benchmark peer: the same job as meshfill (same three file formats) on the Delaunay
// triangulation of CGAL, with linear interpolation inside the triangles and 0 outside the hull.
// With --floor it only reads the two input files and writes the destination file (values 0):
// the floor that no gridding program can beat.
// With --fixed-order it inserts the points one at a time in the pseudo-random order meshfill
// uses (srand(0), rand), located through the peer's own hierarchy of triangulations, instead of
// sorting them along a space-filling curve first: what that order costs this peer.
// Usage: cgal_fill [--floor | --fixed-order] src grid dst
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_hierarchy_2.h>
#include <CGAL/Triangulation_hierarchy_vertex_base_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<double, Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<Vb>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, Tds>;
using Point = Kernel::Point_2;
using HierarchyVb = CGAL::Triangulation_hierarchy_vertex_base_2<
    CGAL::Triangulation_vertex_base_with_info_2<double, Kernel>>;
using HierarchyTds = CGAL::Triangulation_data_structure_2<HierarchyVb>;
using Hierarchy =
    CGAL::Triangulation_hierarchy_2<CGAL::Delaunay_triangulation_2<Kernel, HierarchyTds>>;

namespace {

std::string slurp(const char* path) {
  std::string text;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return text;
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
  std::fclose(f);
  return text;
}

// The numbers at the starts of the lines, up to the first line that holds none.
std::vector<double> numbers(const std::string& text, std::size_t& pos, std::size_t limit) {
  std::vector<double> values;
  while (pos < text.size() && values.size() < limit) {
    const char* begin = text.data() + pos;
    const char* end = text.data() + text.size();
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    double v = 0.0;
    const auto result = std::from_chars(begin, end, v);
    if (result.ec != std::errc()) break;
    values.push_back(v);
    const char* eol = static_cast<const char*>(std::memchr(result.ptr, '\n', end - result.ptr));
    pos = eol == nullptr ? text.size() : static_cast<std::size_t>(eol - text.data()) + 1;
  }
  return values;
}

// Linear interpolation over dt at the grid nodes; 0 outside the hull.
template <typename Triangulation>
void interpolate(const Triangulation& dt, const std::vector<double>& grid,
                 std::vector<double>& values) {
  typename Triangulation::Face_handle hint;
  for (std::size_t n = 0; n < values.size(); ++n) {
    const Point p(grid[2 * n], grid[2 * n + 1]);
    const typename Triangulation::Face_handle f = dt.locate(p, hint);
    hint = f;
    if (dt.is_infinite(f)) continue;
    const Point& a = f->vertex(0)->point();
    const Point& b = f->vertex(1)->point();
    const Point& c = f->vertex(2)->point();
    const double d = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
    if (d == 0.0) continue;
    const double wb = ((p.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (p.y() - a.y())) / d;
    const double wc = ((b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y())) / d;
    values[n] = (1.0 - wb - wc) * f->vertex(0)->info() + wb * f->vertex(1)->info() +
                wc * f->vertex(2)->info();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool floorOnly = argc == 5 && std::strcmp(argv[1], "--floor") == 0;
  const bool fixedOrder = argc == 5 && std::strcmp(argv[1], "--fixed-order") == 0;
  if (argc != 4 && !floorOnly && !fixedOrder) {
    std::fprintf(stderr, "usage: cgal_fill [--floor | --fixed-order] src grid dst\n");
    return 1;
  }
  char** files = argv + (argc == 5 ? 2 : 1);
  const std::string src = slurp(files[0]);
  std::size_t pos = 0;
  const std::vector<double> pts = numbers(src, pos, SIZE_MAX);
  const std::string gridText = slurp(files[1]);
  pos = 0;
  const std::vector<double> dims = numbers(gridText, pos, 2);
  if (dims.size() != 2) return 6;
  const std::size_t count = static_cast<std::size_t>(dims[0]) * static_cast<std::size_t>(dims[1]);
  const std::vector<double> grid = numbers(gridText, pos, 2 * count);

  std::vector<double> values(grid.size() / 2, 0.0);
  std::vector<std::pair<Point, double>> input;
  input.reserve(pts.size() / 3);
  for (std::size_t i = 0; i + 2 < pts.size(); i += 3) {
    input.emplace_back(Point(pts[i], pts[i + 1]), pts[i + 2]);
  }
  if (fixedOrder) {
    Hierarchy dt;
    std::srand(0);
    for (std::size_t j = 0; j < input.size(); ++j) {
      const std::size_t k = j + static_cast<std::size_t>(std::rand()) % (input.size() - j);
      std::swap(input[j], input[k]);
      dt.insert(input[j].first)->info() = input[j].second;
    }
    interpolate(dt, grid, values);
  } else if (!floorOnly) {
    Delaunay dt;
    dt.insert(input.begin(), input.end());
    interpolate(dt, grid, values);
  }

  std::FILE* out = std::fopen(files[2], "wb");
  if (out == nullptr) return 7;
  std::string block;
  char text[400];
  for (std::size_t n = 0; n < values.size(); ++n) {
    for (const double v : {grid[2 * n], grid[2 * n + 1], values[n]}) {
      const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6);
      block.append(text, r.ptr);
      block += '\n';
    }
    if (block.size() > (1 << 16)) {
      std::fwrite(block.data(), 1, block.size(), out);
      block.clear();
    }
  }
  std::fwrite(block.data(), 1, block.size(), out);
  return std::fclose(out) == 0 ? 0 : 7;
}
