/*
 * Turns a study's sampling settings into a MemberTable, with one row of parameter values per
 * member. plan_members picks the method. Monte Carlo and Latin hypercube seed std::mt19937_64 with
 * the study's seed and map uniform draws through value_at for each parameter. Grid takes the
 * product of each parameter's listed values. Table reads a CSV file and reorders s.parameters to
 * follow its columns. members_csv writes the table as text, and read_members_csv parses such a
 * file back while checking its header, row widths and numbers.
 */
#include "study/sampling.hpp"

#include "study/csv.hpp"
#include "study/distributions.hpp"
#include "study/toml_table.hpp"

#include <cmath>
#include <cstdio>
#include <random>

namespace study {
namespace {

// A uniform draw in (0, 1) from the top 53 bits, never 0 or 1.
double uniform(std::mt19937_64& g) {
    // The 53 bits give a whole number k from 0 to 2^53 - 1, and (k + 0.5) * 2^-53 lies between
    // 2^-54 and 1 - 2^-54.
    return (static_cast<double>(g() >> 11) + 0.5) * 0x1p-53;
}

// A whole number below n, without the bias of a plain modulo.
std::uint64_t below(std::mt19937_64& g, std::uint64_t n) {
    // The largest multiple of n at or below the maximum; draws from there up are rejected so each
    // remainder is equally likely. For example, n = 3 gives a limit of 2^64 - 1, leaving 2^64 - 1
    // accepted values, a multiple of 3. n must be at least 1; the shuffle calls it with 2 or more.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % n;
    for (;;)
        if (const std::uint64_t x = g(); x < limit) return x % n;
}

// Ten significant digits: what members.csv shows is what a member uses, and
// the last bits of a transcendental function do not reach it.
double tidy(const Parameter& p, double v) {
    // Rounded in the current rounding mode, which is to the nearest by default.
    if (p.integer) return std::nearbyint(v);
    char buf[32];
    // For example, 0.1234567890123 becomes 0.123456789.
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return std::strtod(buf, nullptr);
}

[[noreturn]] void refuse(const Study& s, const Parameter& p, const std::string& what) {
    fail_at(s.path, p.line, "parameters." + p.name, what);
}

// A draw beyond the doubles (a spread of 1e308) is no value for a member.
double finite_value(const Study& s, const Parameter& p, double u, std::size_t member) {
    const double v = tidy(p, value_at(p, u));
    if (!std::isfinite(v))
        refuse(s, p,
               "member " + std::to_string(member + 1) + " draws " +
                   (std::isnan(v) ? "nan" : "inf") +
                   ": the distribution is too wide to sample in double precision");
    return v;
}

void require_distributions(const Study& s) {
    for (const Parameter& p : s.parameters)
        if (p.distribution == Distribution::Given)
            refuse(s, p, "missing: the distribution to sample the parameter from");
}

MemberTable monte_carlo(const Study& s) {
    require_distributions(s);
    MemberTable t;
    // The same seed gives the same sequence, and draws are taken member by member and parameter by
    // parameter, so reordering parameters changes every row.
    std::mt19937_64 g(s.sampling.seed);
    for (long long m = 0; m < s.sampling.members; ++m) {
        std::vector<double> row;
        for (const Parameter& p : s.parameters)
            row.push_back(finite_value(s, p, uniform(g), static_cast<std::size_t>(m)));
        t.rows.push_back(row);
    }
    return t;
}

// One draw in each of n equal-probability strata per parameter, the strata
// shuffled independently for each parameter.
MemberTable latin_hypercube(const Study& s) {
    require_distributions(s);
    const std::size_t n = static_cast<std::size_t>(s.sampling.members);
    MemberTable t;
    // Rows are made in advance because the values are filled one parameter column at a time.
    t.rows.assign(n, std::vector<double>(s.parameters.size()));
    std::mt19937_64 g(s.sampling.seed);
    for (std::size_t j = 0; j < s.parameters.size(); ++j) {
        std::vector<std::size_t> stratum(n);
        for (std::size_t i = 0; i < n; ++i) stratum[i] = i;
        // Fisher-Yates shuffle: each position from the end swaps with a uniformly chosen earlier
        // or same position.
        for (std::size_t i = n; i > 1; --i) std::swap(stratum[i - 1], stratum[below(g, i)]);
        for (std::size_t i = 0; i < n; ++i) {
            // For example, n = 4, stratum 2 and a draw of 0.3 give u = 0.575, inside [0.5, 0.75).
            const double u =
                (static_cast<double>(stratum[i]) + uniform(g)) / static_cast<double>(n);
            t.rows[i][j] = finite_value(s, s.parameters[j], u, i);
        }
    }
    return t;
}

// Every combination of the listed values, the first parameter varying slowest.
MemberTable grid(const Study& s) {
    long long cells = 1;
    for (const Parameter& p : s.parameters) {
        if (p.values.empty()) refuse(s, p, "missing: the values of the grid ('values = [...]')");
        const long long values = static_cast<long long>(p.values.size());
        // Checking by division before multiplying keeps cells at or below kMostMembers without
        // overflow.
        if (values > kMostMembers / cells)
            refuse(s, p,
                   "with its " + std::to_string(values) +
                       " values the grid has more members than a study plans (" +
                       std::to_string(kMostMembers) + ")");
        cells *= values;
    }
    MemberTable t;
    // One empty row seeds the product: values of sizes 2 then 3 give 2 rows, then 6, each of the
    // first 2 rows repeated for the second parameter's 3 values.
    t.rows.emplace_back();
    for (const Parameter& p : s.parameters) {
        std::vector<std::vector<double>> next;
        for (const std::vector<double>& row : t.rows)
            for (double v : p.values) {
                next.push_back(row);
                next.back().push_back(v);
            }
        t.rows = std::move(next);
    }
    return t;
}

} // namespace

MemberTable read_members_csv(const std::string& path) {
    std::vector<std::string> lines;
    if (!read_lines(path, lines) || lines.empty())
        fail_at(path, 0, "", "cannot read a table of members (a header line and one row each)");
    MemberTable t;
    t.names = split_csv_line(lines[0]);
    // The leading member column is optional, so a table written by hand may leave it out.
    const bool numbered = !t.names.empty() && t.names[0] == "member";
    if (numbered) t.names.erase(t.names.begin());
    for (std::size_t j = 0; j < t.names.size(); ++j) {
        // Column numbers count from 1 in the file, including the member column when present.
        const int column = int(j + 1 + (numbered ? 1 : 0));
        if (t.names[j].empty())
            fail_at(path, 1, "", "column " + std::to_string(column) + " has no name");
        for (std::size_t k = 0; k < j; ++k)
            if (t.names[k] == t.names[j])
                fail_at(path, 1, t.names[j],
                        "the column is named twice (columns " +
                            std::to_string(k + 1 + (numbered ? 1 : 0)) + " and " +
                            std::to_string(column) + ")");
    }
    // Counts every line after the header, including blank ones, before any row is parsed.
    if (static_cast<long long>(lines.size()) - 1 > kMostMembers)
        fail_at(path, 0, "",
                std::to_string(lines.size() - 1) + " rows are more members than a study plans (" +
                    std::to_string(kMostMembers) + ")");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Blank lines are skipped; the line numbers in errors still count them.
        if (lines[i].empty()) continue;
        std::vector<std::string> f = split_csv_line(lines[i]);
        // The member number is dropped without being checked, so rows are numbered by their order.
        if (numbered && !f.empty()) f.erase(f.begin());
        if (f.size() != t.names.size())
            fail_at(path, int(i + 1), "",
                    std::to_string(f.size()) + " values for " + std::to_string(t.names.size()) +
                        " parameters");
        std::vector<double> row(f.size());
        for (std::size_t j = 0; j < f.size(); ++j)
            if (!parse_number(f[j], row[j]))
                fail_at(path, int(i + 1), t.names[j], "'" + f[j] + "' is not a number");
        t.rows.push_back(row);
    }
    if (t.rows.empty()) fail_at(path, 2, "", "the table has no members");
    return t;
}

namespace {

MemberTable from_table(Study& s) {
    MemberTable t = read_members_csv(s.sampling.table);
    std::vector<Parameter> ordered;
    for (const std::string& name : t.names) {
        Parameter p;
        p.name = name;
        // A column that is not declared gets a parameter with only its name; if the name is
        // declared twice, the last declaration wins.
        for (const Parameter& declared : s.parameters)
            if (declared.name == name) p = declared;
        // When the model is built with a builder, every column needs a declared key.
        if (!s.model.builder_path.empty() && p.key.empty())
            fail_at(s.path, 0, "parameters." + name,
                    "the column '" + name + "' of " + s.sampling.table + " needs a [parameters." +
                        name + "] table with its key");
        ordered.push_back(p);
    }
    for (const Parameter& declared : s.parameters) {
        bool found = false;
        for (const std::string& name : t.names) found = found || name == declared.name;
        if (!found) refuse(s, declared, "no column of that name in " + s.sampling.table);
    }
    // From here on the study's parameters follow the file's column order, which later steps pair
    // with each row.
    s.parameters = ordered;
    return t;
}

} // namespace

MemberTable plan_members(Study& s) {
    MemberTable t;
    switch (s.sampling.method) {
    case Method::MonteCarlo:
        t = monte_carlo(s);
        break;
    case Method::LatinHypercube:
        t = latin_hypercube(s);
        break;
    case Method::Grid:
        t = grid(s);
        break;
    case Method::Table:
        // Returns at once because the names already come from the file's header.
        return from_table(s);
    }
    for (const Parameter& p : s.parameters) t.names.push_back(p.name);
    return t;
}

std::string members_csv(const MemberTable& t) {
    // Members are numbered from 1 in the member column.
    std::string out = "member";
    for (const std::string& n : t.names) append_cell(out, csv_field(n));
    out += "\n";
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        out += std::to_string(i + 1);
        for (double v : t.rows[i]) append_cell(out, csv_number(v));
        out += "\n";
    }
    return out;
}

} // namespace study
