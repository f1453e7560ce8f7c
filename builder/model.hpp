#pragma once
// The model as the TOML description gives it, before any mesh is read: plain
// values with the solver's defaults, and for every entry the line it came from
// so that later steps can name it in their errors.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace build {

// Where a key stands in the model file, for error messages.
struct Origin {
    std::string key; // dotted key, e.g. "boundaries.upstream"
    int line = 0;
};

using Table = std::vector<std::pair<double, double>>; // rows of (x, y)

enum class SoilModel { Saturated, VanGenuchten, BrooksCorey, Haverkamp, Table };

struct Soil {
    Origin origin;
    SoilModel model = SoilModel::Saturated;
    double kx = 0, kz = 0;           // saturated conductivities along and across the angle
    double specific_storage = 0;     // Ss
    double theta_r = 0, theta_s = 0; // residual and saturated moisture content
    // van Genuchten: alpha, n.  Brooks-Corey: air_entry (suction), lambda.
    // Haverkamp: alpha, beta, a, gamma.
    double alpha = 0, n = 0, air_entry = 0, lambda = 0, beta = 0, a = 0, gamma = 0;
    Table retention;               // (moisture content, suction) for SoilModel::Table
    Table conductivity;            // (moisture content, relative conductivity) for SoilModel::Table
    double max_suction = 100;      // the computed retention table reaches this suction
    double theta_tolerance = 1e-3; // largest error of the tabulated moisture content
    double kr_tolerance = 1e-3;    // largest error of the tabulated relative conductivity
};

struct Material {
    Origin origin;
    std::string soil; // key into Model::soils
    double angle = 0; // anisotropy angle in degrees
};

enum class BoundaryKind { Head, HeadTable, Flux, FluxTable, Seepage, Surface, Well };

struct Boundary {
    Origin origin;
    std::string group; // physical group name (the key of [boundaries.NAME])
    BoundaryKind kind = BoundaryKind::Head;
    double head = 0;       // total head (Head), face pressure head (Seepage)
    double flux = 0;       // flux per unit length of curve, or per point (Flux)
    Table table;           // (time, total head) or (time, nodal discharge)
    bool far_head = false; // the head may lie far above or below the model (confirmed)
    // Surface: potential rate, lowest pressure head, optional rate table.
    double rate = 0, min_pressure_head = 0;
    Table rate_table;
    // Well: radii, pumped discharge, initial level, relaxation.
    double radius = 0, tubing_radius = 0, discharge = 0, level = 0, relaxation = 0;
};

struct TimeControl {
    double dt = 1, dt_max = 1, growth = 1, end = 1, tolerance = 1e-3;
};

// Changes at the start of a transient stage: groups whose nodes get a new
// prescribed head or become free, and material groups switched off.
struct StageChange {
    Origin origin;
    std::map<std::string, double> heads; // group -> total head
    std::vector<std::string> free;       // groups whose nodes become free
    std::vector<std::string> inactive;   // material groups switched off
    TimeControl time;
};

struct InitialState {
    enum Kind { PressureHead, Head, WaterTable } kind = PressureHead;
    double value = 0;
    double slope_x = 0, slope_y = 0;         // Head: value + slope_x x + slope_y y
    std::optional<double> min_pressure_head; // suction cap for WaterTable
};

// The units the model's numbers are given in, as their size in metres and
// seconds; a time of 0 when the file declares none.
struct Units {
    std::string length = "m", time;
    double metres = 1, seconds = 0;
};

// A number of the .geo file set from [geometry] (see geo_constants.hpp).
struct GeometryConstant {
    Origin origin;
    double value = 0;
};

struct Model {
    std::string path;      // the model file itself
    std::string model_dir; // its folder, where a relative mesh path starts
    std::string mesh;      // mesh file, relative to the model file's folder
    std::string title = "SEEPLINE MODEL";
    int IFLOW = 2, ICONF = 1, KSTAGE = 1;
    int ITMAX = 0, ITMAX0 = 0, ITHETA = 0, NRECUL = 0, VELC = 0, INCOR = 1, NSOLV = 0, ICON = 0;
    int IMESH = 0, PCGFAC = 0;
    int storage_form = 1;      // 0 capacity C dh/dt, 1 mass-conservative
    bool solver_given = false; // [solver] kind was asked, not left to the builder
    Origin solver_origin;      // where it was asked
    // The work pools (POOLR, POOLD, POOLI) of the run's file list, as declared.
    std::optional<std::array<long long, 3>> pools;
    Units units;
    double OMEGA = 0, PCGTOL = 0;
    TimeControl time;
    std::vector<double> print_times;
    InitialState initial;
    std::map<std::string, Soil> soils;
    std::map<std::string, Material> materials; // physical surface name -> material
    Origin materials_origin;                   // where [materials] begins
    std::vector<Boundary> boundaries;
    std::map<std::string, GeometryConstant> geometry; // DefineConstant name -> value
    std::optional<StageChange> transient; // KSTAGE = 0: the switch to the transient stage
    std::vector<StageChange> stages;      // further transient stages
    std::vector<std::string> warnings;    // found while reading, for the builder to print
};

} // namespace build
