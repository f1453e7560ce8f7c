#pragma once
// Helpers of the water-balance tests: the balance file read back by column
// name, the storage form written into control record 5, and a column of soil
// receiving rain on its surface nodes.
#include "tests/support/solved_run.hpp"
#include "tests/validation/validation_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace e2e::balance {

inline Solved solve(const Input& in, const std::string& tag) {
    return solve_with(SEEPLINE_SOLVER, in, tag);
}

// The balance file as columns of numbers, by the names of its header.
struct BalanceTable {
    std::vector<std::string> names;
    std::map<std::string, std::vector<double>> column;
    std::size_t rows() const { return column.empty() ? 0 : column.begin()->second.size(); }
    const std::vector<double>& operator[](const std::string& name) const {
        const auto it = column.find(name);
        if (it == column.end()) {
            ADD_FAILURE() << "no column " << name;
            static const std::vector<double> none;
            return none;
        }
        return it->second;
    }
};

inline std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, ',');) out.push_back(cell);
    return out;
}

inline BalanceTable read_balance(const std::string& text) {
    BalanceTable t;
    std::stringstream ss(text);
    std::string line;
    if (!std::getline(ss, line)) return t;
    t.names = split(line);
    for (const auto& n : t.names) t.column[n];
    while (std::getline(ss, line)) {
        const auto cells = split(line);
        EXPECT_EQ(cells.size(), t.names.size()) << line;
        for (std::size_t k = 0; k < cells.size() && k < t.names.size(); ++k)
            t.column[t.names[k]].push_back(std::strtod(cells[k].c_str(), nullptr));
    }
    return t;
}

// The input text with the storage form in columns 31-35 of control record 5
// (the fifth line), which the builder leaves blank.
inline std::string with_storage_form(const std::string& text, int form) {
    std::size_t at = 0;
    for (int line = 1; line < 5; ++line) at = text.find('\n', at) + 1;
    const std::size_t end = text.find('\n', at);
    std::string record = text.substr(at, end - at);
    record.resize(30, ' ');
    record += I(form, 5);
    return text.substr(0, at) + record + text.substr(end);
}

// Runs `in` with the given storage form in its own folder.
inline Solved solve_form(const Input& in, int form, const std::string& tag) {
    Solved s;
    s.dir = make_dir(tag);
    write_file(s.dir + "/WORK.LST", work_list());
    write_file(s.dir + "/IN.DAT", with_storage_form(in.text(), form));
    s.run = run_in(s.dir, SEEPLINE_SOLVER, "IN.DAT\nOUT.PRN\n");
    // A run refused before its results header leaves the file empty.
    if (s.run.status == 0) s.steps = read_steps(s.dir + "/RESULT.BIN", s.header);
    return s;
}

// A sandy loam column 1 m high and 0.5 m wide over a water table held at its
// base, at rest (pressure head -y), rained on at `rain` per unit width
// through its top corners (surface nodes, code -4). Metres and hours.
inline Input rain_column(double rain, double hours) {
    Grid g = uniform_grid(2, 0.5, 41, 1.0);
    Input in = grid_model(g);
    in.title = "RAIN ON A SOIL COLUMN";
    in.IFLOW = 2;
    in.ICONF = 0;
    in.ITABLE = 0;
    in.NTKR = {7};
    in.NTPH = {7};
    in.KSTAGE = -1;
    in.ITMAX = 30;
    in.materials =
        material(0.04, 0.04, 0.41, 1e-3, 0.065) +
        pairs({0.065, 0.0, 0.10, 2e-4, 0.15, 3e-3, 0.20, 0.02, 0.30, 0.15, 0.38, 0.6, 0.41, 1.0}) +
        pairs({0.065, 5.0, 0.10, 2.0, 0.15, 1.0, 0.20, 0.6, 0.30, 0.3, 0.38, 0.1, 0.41, 0.0});
    in.NINF = 2;
    in.boundary_groups = F(rain, 10) + F(-5.0, 10) + "\n" + I(g.node(0, g.ny - 1), 10) +
                         I(g.node(1, g.ny - 1), 10) + "\n";
    in.DT = 0.01;
    in.DTMAX = 0.1;
    in.DMUL = 1.2;
    in.TMAX = hours;
    in.TOL = 1e-4;
    in.NT = 1;
    in.TPRINT = {hours};
    in.nodes = grid_nodes(g, [&](int, int j) -> NodeValues {
        return {j == 0 ? 1 : j == g.ny - 1 ? -4 : 0, -g.y[j]};
    });
    return in;
}

} // namespace e2e::balance
