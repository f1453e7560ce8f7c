/*
 * Runs the solver in scratch folders, reads back what it wrote, and supplies the meshes, listing
 * figures and soil-table arithmetic the validation checks compare against. solve and run_example
 * each make a folder through e2e::make_dir, pipe the solver its answers on standard input, load
 * its outputs into memory and then remove the folder. Soil::theta, capacity and capacity_gain all
 * rest on the file-local lookup, so a change to its interpolation or extrapolation moves all
 * three.
 */
#include "tests/validation/validation_support.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace validation {

Solved solve(const Input& in, const std::string& tag) {
    Solved s;
    // The piped answers name IN.DAT as the data file and OUT.PRN as the listing, matching the
    // files written here.
    const std::string dir = e2e::make_dir("val_" + tag);
    e2e::write_file(dir + "/WORK.LST", e2e::work_list());
    e2e::write_file(dir + "/IN.DAT", in.text());
    s.run = e2e::run_in(dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
    // Each output is read only if present, so a run that failed early leaves those fields empty
    // instead of throwing; the exit status stays in s.run.
    if (e2e::file_exists(dir + "/RESULT.BIN"))
        s.steps = e2e::read_steps(dir + "/RESULT.BIN", s.header);
    if (e2e::file_exists(dir + "/OUT.PRN")) s.listing = e2e::read_file(dir + "/OUT.PRN");
    if (e2e::file_exists(dir + "/fort.110")) s.status = e2e::read_file(dir + "/fort.110");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return s;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        // Dropping a trailing carriage return makes CRLF files give the same lines; a final
        // newline adds no empty line.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        v.push_back(l);
    }
    return v;
}

ExampleRun run_example(const std::string& name, const std::string& tag,
                       const std::function<void(std::vector<std::string>&)>& edit) {
    namespace fs = std::filesystem;
    ExampleRun r;
    const fs::path src = fs::path(SEEPLINE_SOURCE_DIR) / "examples" / name;
    const std::string dir = e2e::make_dir(tag);
    for (const auto& f : fs::directory_iterator(src))
        fs::copy_file(f.path(), fs::path(dir) / f.path().filename());
    const std::vector<std::string> answers = lines_of(e2e::read_file(dir + "/answers.txt"));
    const std::vector<std::string> work = lines_of(e2e::read_file(dir + "/WORK.LST"));
    auto trimmed = [](std::string s) {
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    const std::string input = dir + "/" + trimmed(answers.at(0));
    std::vector<std::string> lines = lines_of(e2e::read_file(input));
    edit(lines);
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    e2e::write_file(input, text);
    const e2e::ProgramRun run =
        e2e::run_in(dir, SEEPLINE_SOLVER, e2e::read_file(dir + "/answers.txt"));
    r.why = run.out + run.err;
    r.ok = run.status == 0;
    if (r.ok) {
        r.steps = e2e::read_steps(dir + "/" + trimmed(work.at(3)), r.header);
        r.listing = e2e::read_file(dir + "/" + trimmed(answers.at(1)));
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

bool ended_normally(const Solved& s) {
    // Exit status 0 alone is not enough: the status text must also contain NOMARL.
    return s.run.status == 0 && s.status.find("NOMARL") != std::string::npos;
}

Grid grid(const std::vector<double>& x, const std::vector<double>& y) {
    Grid g;
    g.nx = static_cast<int>(x.size());
    g.ny = static_cast<int>(y.size());
    g.x = x;
    g.y = y;
    return g;
}

std::vector<double> even(double a, double b, int n) {
    std::vector<double> v;
    for (int k = 0; k <= n; ++k) v.push_back(a + (b - a) * k / n);
    v.back() = b;
    return v;
}

std::vector<double> graded(double a, double b, int n, double ratio) {
    std::vector<double> v{a};
    // The first interval is chosen so the geometric series dx (ratio^n - 1)/(ratio - 1) sums to b
    // - a; e.g. a = 0, b = 7, n = 3, ratio = 2 gives dx = 1 and points 0, 1, 3, 7.
    double dx = (b - a) * (ratio - 1) / (std::pow(ratio, n) - 1);
    for (int k = 1; k <= n; ++k) {
        v.push_back(v.back() + dx);
        dx *= ratio;
    }
    v.back() = b;
    return v;
}

std::vector<double> cumulative_inflows(const std::string& listing) {
    static const std::string key = " CUMULATIVE INFLOW INTO SYSTEM IS =";
    std::vector<double> v;
    // Searching again from at + 1 finds each later occurrence; strtod skips the blanks after '='
    // and reads the figure.
    for (std::size_t at = listing.find(key); at != std::string::npos;
         at = listing.find(key, at + 1))
        v.push_back(std::strtod(listing.c_str() + at + key.size(), nullptr));
    return v;
}

const results::Step* step_at(const Solved& s, double time) {
    for (const auto& st : s.steps)
        if (st.ISTEP > 0 && std::abs(st.TIME - time) <= 1e-9 * (1 + time)) return &st;
    return nullptr;
}

double column_discharge(const Grid& g, const results::Step& st, int i) {
    double q = 0;
    for (int j = 0; j < g.ny; ++j) q += st.Q[g.node(i, j)];
    return q;
}

void report(const std::string& what, int nsolv, double value) {
    std::printf("[ measure  ] %-52s NSOLV=%d  %.4e\n", what.c_str(), nsolv, value);
}

namespace {

double lookup(const std::vector<double>& x, const std::vector<double>& y, double v) {
    const std::size_t n = x.size();
    if (n == 1) return y[0];
    // Extrapolates beyond both ends with the end segments. E.g. x = {0, 1, 2}, y = {0, 10, 30}, v
    // = 1.5 stops at k = 2 and gives 10 + 0.5 * 20 = 20.
    std::size_t k = 1;
    while (k < n - 1 && v > x[k]) ++k;
    return y[k - 1] + (v - x[k - 1]) * (y[k] - y[k - 1]) / (x[k] - x[k - 1]);
}

} // namespace

double Soil::theta(double h) const {
    if (h >= 0) return porosity;
    // Abscissas are the pressure heads (negated suctions), increasing.
    const std::size_t n = ph.size() / 2;
    std::vector<double> x(n), y(n);
    for (std::size_t k = 0; k < n; ++k) {
        x[k] = -ph[2 * k + 1];
        y[k] = ph[2 * k];
    }
    return lookup(x, y, h);
}

double Soil::capacity(double t) const {
    const std::size_t n = ph.size() / 2;
    std::vector<double> x, y;
    // Segment k joins table pairs k and k + 1; its slope is the moisture change over the fall in
    // suction. For loam segment 0 that is (0.15 - 0.10) / (5.0 - 2.6) ≈ 0.0208, placed at moisture
    // 0.125.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        x.push_back((ph[2 * k] + ph[2 * k + 2]) / 2);
        y.push_back((ph[2 * k + 2] - ph[2 * k]) / (ph[2 * k + 1] - ph[2 * k + 3]));
    }
    x.push_back(ph[2 * n - 2]);
    y.push_back(0.0);
    // Clamped at zero because linear extrapolation of the slopes can go negative.
    return std::max(lookup(x, y, t), 0.0);
}

double Soil::capacity_gain(double h0, double h1) const {
    // Trapezoids fine enough that the integration error is far below the
    // balance figures (the integrand is piecewise smooth on a 1e-3 scale).
    const int n = 4000;
    double sum = 0;
    const double dh = (h1 - h0) / n;
    for (int k = 0; k <= n; ++k) {
        const double h = h0 + k * dh;
        const double c = h >= 0 ? 0.0 : capacity(theta(h));
        // Trapezoid weights are half at both ends; with h1 < h0, dh is negative and so is the
        // gain.
        sum += (k == 0 || k == n ? 0.5 : 1.0) * c;
    }
    return sum * dh;
}

Soil loam() {
    Soil s;
    s.kr = {0.10, 0.0005, 0.15, 0.004, 0.20, 0.02, 0.25, 0.07, 0.30, 0.18, 0.35, 0.45, 0.40, 1.0};
    s.ph = {0.10, 5.0, 0.15, 2.6, 0.20, 1.6, 0.25, 1.0, 0.30, 0.6, 0.35, 0.3, 0.40, 0.0};
    return s;
}

Input unsaturated_run(const Grid& g, const Soil& soil, double K, double dt, double tmax,
                      const std::vector<double>& prints, int nsolv) {
    Input in = e2e::grid_model(g);
    in.title = "UNSATURATED COLUMN";
    in.IFLOW = 2;
    in.ICONF = 0;
    in.ITABLE = 0;
    in.ITMAX = 60;
    in.KSTAGE = -1;
    in.NSOLV = nsolv;
    in.PCGTOL = kPcgTol;
    in.NTKR = {static_cast<int>(soil.kr.size() / 2)};
    in.NTPH = {static_cast<int>(soil.ph.size() / 2)};
    // The material line takes the lowest tabulated moisture ph[0] as its last figure, and both
    // tables follow as pairs.
    in.materials = e2e::material(K, K, soil.porosity, 0, soil.ph[0]) + e2e::pairs(soil.kr) +
                   e2e::pairs(soil.ph);
    in.DT = dt;
    in.DTMAX = dt;
    in.TMAX = tmax;
    in.TOL = 1e-5;
    in.NT = static_cast<int>(prints.size());
    in.TPRINT = prints;
    return in;
}

std::vector<double> column_theta(const Grid& g, const Soil& soil, const results::Step& st) {
    std::vector<double> t;
    for (int j = 0; j < g.ny; ++j) t.push_back(soil.theta(st.P[g.node(0, j)]));
    return t;
}

} // namespace validation
