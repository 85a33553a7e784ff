#include "meshfill/destination_stream.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "meshfill/input_file.h"
#include "meshfill/number_text.h"
#include "meshfill/progress.h"

namespace meshfill {

namespace {

// The most text one node can take: three numbers and their separators.
constexpr std::size_t kMostNodeText = 3 * (kMaxFixedLength + 1);

char* appendLines(char* out, const Node& node) {
  for (const double value : {node.x, node.y, node.z}) {
    out = appendFixed(out, value);
    *out++ = '\n';
  }
  return out;
}

char* appendXyz(char* out, const Node& node) {
  out = appendFixed(out, node.x);
  *out++ = ' ';
  out = appendFixed(out, node.y);
  *out++ = ' ';
  if (std::isnan(node.z)) {
    for (const char c : {'N', 'a', 'N'}) *out++ = c;
  } else {
    out = appendFixed(out, node.z);
  }
  *out++ = '\n';
  return out;
}

// The nodes' text in block.text, grown as it fills; no string per value.
template <typename AppendNode>
void formatBlock(ValuedBlock& block, AppendNode appendNode) {
  std::vector<char>& text = block.text;
  std::size_t size = 0;
  for (const Node& node : block.nodes) {
    if (text.size() - size < kMostNodeText) {
      // Ordinary numbers take a few dozen bytes a node: room for them all, grown only for long
      // ones.
      text.resize(std::max(2 * text.size(), size + kMostNodeText + 48 * block.nodes.size()));
    }
    size = static_cast<std::size_t>(appendNode(text.data() + size, node) - text.data());
  }
  block.textSize = size;
}

}  // namespace

DestinationStream::DestinationStream(const char* path, NodeText form)
    : path_(path), form_(form), opened_(file_.open(path)) {}

DestinationStream::DestinationStream(const char* path, const TextProduct& product,
                                     const Triangulation& surface)
    : path_(path),
      form_(product.form),
      product_(&product),
      surface_(&surface),
      opened_(file_.open(path)) {}

void DestinationStream::prepare(ValuedBlock& block) const {
  if (!opened_) return;
  if (product_ != nullptr) {
    // The interpolation gives exactly 0 outside the hull: a node with another value is inside,
    // and only the zeros take the hull test, which costs about as much as writing the text.
    for (Node& node : block.nodes) {
      const bool inside = node.z != 0.0 || surface_->holdsValueAt(node);
      node.z = inside ? std::clamp(node.z, product_->low, product_->high) : product_->nodata;
    }
  }
  if (form_ == NodeText::kLines) {
    formatBlock(block, appendLines);
  } else {
    formatBlock(block, appendXyz);
  }
}

void DestinationStream::deliver(ValuedBlock& block) {
  if (!opened_ || writeFailed_) return;
  writeFailed_ = !file_.write(block.text.data(), block.textSize);
}

RunResult DestinationStream::finish() {
  say("   Destination file opening...");
  if (!opened_) return RunResult{kDestinationOpenError, systemCause(path_, file_.error())};
  say("   Saving result...");
  if (writeFailed_ || !file_.commit()) {
    return RunResult{kDestinationWriteError, systemCause(path_, file_.error())};
  }
  return RunResult{};
}

}  // namespace meshfill
