#include <iostream>
#include <string>
#include <vector>

#include "common/program_info.h"
#include "meshfill/helper_thread.h"
#include "meshfill/product_options.h"
#include "meshfill/product_writer.h"
#include "meshfill/run.h"
#include "meshfill/thread_setting.h"
#include "meshfill/usage.h"

namespace {

// The options form: a mistake in the options is told before any file is read.
int runWithOptions(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<meshfill::ProductOptions> options = meshfill::readProductOptions(args, error);
  if (options) error = meshfill::checkCrs(options->crs);
  if (!error.empty()) {
    std::cerr << "meshfill: " << error << "\nTry 'meshfill --help'." << std::endl;
    return meshfill::kUsageError;
  }
  const meshfill::RunOptions runOptions = meshfill::runOptionsFromEnvironment();
  const bool raster = options->format == meshfill::ProductFormat::kNetcdf ||
                      options->format == meshfill::ProductFormat::kGeotiff;
  const std::jthread prepare =
      meshfill::threadIfAny(runOptions.helperThreads && raster, meshfill::prepareRasterWriters);
  const char* gridFile = options->region ? nullptr : options->gridFile.c_str();
  const meshfill::Region* region = options->region ? &*options->region : nullptr;
  meshfill::RunResult result;
  if (raster) {
    // A raster is written whole; the text forms are written as the grid is valued.
    const meshfill::GridWriter writer = [&](meshfill::ValuedGrid& grid) {
      return meshfill::writeProduct(*options, grid);
    };
    result = meshfill::processProduct(options->source.c_str(), gridFile, region,
                                      options->destination.c_str(), options->eps.c_str(),
                                      runOptions, writer);
  } else {
    result = meshfill::processTextProduct(options->source.c_str(), gridFile, region,
                                          options->destination.c_str(), options->eps.c_str(),
                                          runOptions, meshfill::textProduct(*options));
  }
  std::cout << meshfill::finalMessage(result.code) << std::endl;
  if (!result.cause.empty()) std::cerr << "meshfill: " << result.cause << std::endl;
  return result.code;
}

}  // namespace

int main(int argc, char** argv) {
  // Only alone: in the four-argument form the first argument is a file name.
  if (const auto request = common::infoRequest(argc, argv);
      argc == 2 && request != common::InfoRequest::kNone) {
    return common::answerInfoRequest(request, "meshfill", meshfill::helpText(),
                                     meshfill::kUsageError);
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (meshfill::isOptionsForm(args)) return runWithOptions(args);
  if (argc != 5) {
    std::cout << meshfill::usageMessage() << std::flush;
    return meshfill::kUsageError;
  }
  // The final line keeps its place as the last on standard output; the cause
  // follows it on standard error.
  const meshfill::RunResult result = meshfill::processWithCause(
      argv[1], argv[2], argv[3], argv[4], meshfill::runOptionsFromEnvironment());
  std::cout << meshfill::finalMessage(result.code) << std::endl;
  if (!result.cause.empty()) std::cerr << "meshfill: " << result.cause << std::endl;
  return result.code;
}
