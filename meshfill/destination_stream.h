// The destination's text written as the interpolation hands on its valued blocks.
#pragma once

#include "meshfill/destination_file.h"
#include "meshfill/grid_interpolation.h"
#include "meshfill/run.h"
#include "meshfill/triangulation.h"

namespace meshfill {

// Writes the valued blocks through a DestinationFile created silently at the start, so that
// the grid's text is never held whole. The run's lines on the opening and the saving, and their
// failures, are told only by finish(), after the interpolation's lines, as if the file were
// opened only then; once the creation or a write has failed, nothing more is written.
class DestinationStream : public ValuedBlocks {
 public:
  // Writes the values as they come.
  DestinationStream(const char* path, NodeText form);
  // Writes the values of a product: those inside the surface's hull clipped, the others given
  // the no-data value (TextProduct). The surface must outlive the object.
  DestinationStream(const char* path, const TextProduct& product, const Triangulation& surface);

  void prepare(ValuedBlock& block) const override;
  void deliver(ValuedBlock& block) override;

  // Prints "   Destination file opening..." and "   Saving result...", and completes the file.
  // kDestinationOpenError or kDestinationWriteError with the system's cause when a step failed;
  // the earlier destination then stays as it was.
  RunResult finish();

 private:
  const char* path_;
  NodeText form_;
  const TextProduct* product_ = nullptr;
  const Triangulation* surface_ = nullptr;
  DestinationFile file_;
  bool opened_;
  bool writeFailed_ = false;
};

}  // namespace meshfill
