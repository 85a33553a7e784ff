// Data shared by barucalc's routines for the whole run: the station data of
// the term, the satellite field, and the working values of the station that
// is being processed. Arrays are std::vector, indexed from 0 for station 1.
// A value the input lacks is common::kMissingValue.
#pragma once

#include <cstdint>
#include <vector>

namespace barucalc {

// Values per profile cell: density (kg/m3), then temperature mode (1.0 or 0.0).
inline constexpr int kValuesPerCell = 2;
// The deepest snow pack the model builds, in cells (cm). Snow on the ground is never near 100 m
// deep (the deepest ever measured is about 12 m): a deeper observed depth is a corrupt value, and
// its pack would cost 32 bytes a centimetre for a wrong digit (gigabytes in memory and in every
// later history).
inline constexpr std::int32_t kDeepestPack = 10000;
// Values per satellite point: longitude, latitude, snow value.
inline constexpr int kValuesPerSatellitePoint = 3;

// ---- station data of the term (loadMeteoData) ----
extern std::int32_t data_count;
extern std::vector<std::int32_t> data_stationNumbers;
extern std::vector<double> data_lon;
extern std::vector<double> data_lat;
extern std::vector<double> data_surfaceHeight;
extern std::vector<double> data_snowDepth;
extern std::vector<double> data_maxDayAirT;
extern std::vector<double> data_averageAirT;
extern std::vector<double> data_p24Sum;
extern std::vector<double> data_srcSwe;
extern std::vector<double> data_srcRho;

// ---- satellite field (loadSatelliteData) ----
// Point k (from 1) occupies elements 3(k-1) .. 3(k-1)+2: lon, lat, snow value.
extern std::vector<double> data_satelliteData;
// True only when the whole satellite file was read; the array means nothing otherwise.
extern bool satelliteDataExist;

// ---- working values of the station being processed ----
extern bool historyExist;                         // the old history is open and holds data
extern std::int32_t snowDepth;                    // depth after this term, cm = cells
extern std::int32_t snowDepthHistory;             // depth at the previous term
extern std::vector<double> snowDepthData;         // profile after this term, 2 per cell
extern std::vector<double> snowDepthDataHistory;  // profile of the previous term
extern double swe;                                // snow water equivalent, mm
extern double rho;                                // mean density, kg/m3
extern std::vector<double> sweByLayers;           // sweRhoLayersCount values
extern std::vector<double> rhoByLayers;

// Returns every value above to zero, false and empty, as at program start.
void resetCommonData();

// Frees an array's storage (not merely its size), so a station's profile does
// not outlive its turn.
inline void freeArray(std::vector<double>& array) { std::vector<double>().swap(array); }

}  // namespace barucalc
