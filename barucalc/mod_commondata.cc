/*
 * Defines the global state through which the loaders hand stations and satellite points to the
 * rest of the run, and a reset that returns it to its starting values.
 */
#include "barucalc/mod_commondata.h"

namespace barucalc {

std::int32_t data_count = 0;
std::vector<std::int32_t> data_stationNumbers;
std::vector<double> data_lon;
std::vector<double> data_lat;
std::vector<double> data_surfaceHeight;
std::vector<double> data_snowDepth;
std::vector<double> data_maxDayAirT;
std::vector<double> data_averageAirT;
std::vector<double> data_p24Sum;
std::vector<double> data_srcSwe;
std::vector<double> data_srcRho;

// Three values per point, stored flat; valid only while satelliteDataExist is true.
std::vector<double> data_satelliteData;
bool satelliteDataExist = false;

bool historyExist = false;
std::int32_t snowDepth = 0;
std::int32_t snowDepthHistory = 0;
std::vector<double> snowDepthData;
std::vector<double> snowDepthDataHistory;
double swe = 0.0;
double rho = 0.0;
std::vector<double> sweByLayers;
std::vector<double> rhoByLayers;

void resetCommonData() {
  data_count = 0;
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  std::vector<std::int32_t>().swap(data_stationNumbers);
  // A new array of doubles must join this list, or its contents outlive the reset.
  for (std::vector<double>* array :
       {&data_lon, &data_lat, &data_surfaceHeight, &data_snowDepth, &data_maxDayAirT,
        &data_averageAirT, &data_p24Sum, &data_srcSwe, &data_srcRho, &data_satelliteData,
        &snowDepthData, &snowDepthDataHistory, &sweByLayers, &rhoByLayers}) {
    freeArray(*array);
  }
  satelliteDataExist = false;
  historyExist = false;
  snowDepth = 0;
  snowDepthHistory = 0;
  swe = 0.0;
  rho = 0.0;
}

}  // namespace barucalc
