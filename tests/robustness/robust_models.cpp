/*
 * Builds complete test input files, each with a map holding one LineInfo per written line that
 * gives the line's group and how it is read. Each model fills an e2e::Input and notes each
 * section's lines into a Sections object in file order. finish then assembles the title and
 * control records, the table-size lines, the time record and the print-time lines around those
 * sections into Model::lines, in file order. It checks the map against the newline count of the
 * rendered text, so a map that falls out of step fails at once. field_columns turns a layout
 * string into 1-based column ranges, which garble uses to place a field.
 */
#include "tests/robustness/robust_models.hpp"

#include <cstdlib>
#include <stdexcept>

namespace robust {

using e2e::A;
using e2e::F;
using e2e::I;

namespace {

// Lines of the groups that the builder places between the fixed records,
// each group kept with its layout.
struct Sections {
    // Kept apart by section because finish interleaves them with the time record and print-out
    // time lines.
    std::vector<LineInfo> elements, boundaries, materials, nodes, stages;
};

// Adds one entry per newline, so a multi-line record gets one entry per line, all with the same
// group and layout. Text without a newline adds nothing.
void note(std::vector<LineInfo>& v, const std::string& text, const std::string& group,
          const std::string& layout) {
    for (char c : text)
        if (c == '\n') v.push_back({group, layout});
}

void finish(Model& m, const Sections& s) {
    const e2e::Input& in = m.input;
    // The title has layout "" because it carries no numeric fields.
    m.lines = {{"title", ""},
               {"control record 2", "2I10,8I5"},
               {"control record 3", "3I5,F10.0,I5"},
               {"control record 4", "5I10"},
               {"control record 5", "6I5"},
               {"control record 6", "14I5"}};
    // Seven materials per line, two I5 fields each. NTKR of size 2 gives one "4I5" line; size 9
    // would give "14I5" then "4I5".
    if (in.ITABLE != -1)
        for (std::size_t k = 0; k < in.NTKR.size(); k += 7)
            m.lines.push_back(
                {"material-table sizes",
                 std::to_string(2 * std::min<std::size_t>(7, in.NTKR.size() - k)) + "I5"});
    auto append = [&](const std::vector<LineInfo>& v) {
        m.lines.insert(m.lines.end(), v.begin(), v.end());
    };
    append(s.elements);
    append(s.boundaries);
    m.lines.push_back({"time record", "6F10.0,I5"});
    // Seven times per line; TPRINT {5, 10} gives one "2F10.0" line.
    for (std::size_t k = 0; k < in.TPRINT.size(); k += 7)
        m.lines.push_back(
            {"print-out times",
             std::to_string(std::min<std::size_t>(7, in.TPRINT.size() - k)) + "F10.0"});
    append(s.materials);
    append(s.nodes);
    append(s.stages);
    std::size_t count = 0;
    for (char c : in.text())
        if (c == '\n') ++count;
    // A record noted without its newline, or written but never noted, makes the counts differ.
    if (count != m.lines.size())
        throw std::logic_error(m.name + ": line map out of step with the file");
    // A model that had already set lines_read keeps its value; otherwise the run is taken to read
    // every line.
    if (m.lines_read == 0) m.lines_read = count;
}

// Spaces nx points evenly over L starting at x0, and ny points over H; each direction needs at
// least two points. For example, grid(5, 8, 4, 6) gives x 0, 2, 4, 6, 8 and y 0, 2, 4, 6.
e2e::Grid grid(int nx, double L, int ny, double H, double x0 = 0) {
    e2e::Grid g;
    g.nx = nx;
    g.ny = ny;
    for (int i = 0; i < nx; ++i) g.x.push_back(x0 + L * i / (nx - 1));
    for (int j = 0; j < ny; ++j) g.y.push_back(H * j / (ny - 1));
    return g;
}

// Two tables of six pairs; the plane model maps four characteristic-table lines to each call.
std::string soil_tables() {
    return e2e::pairs({0.05, 1e-6, 0.10, 1e-4, 0.20, 1e-3, 0.30, 0.02, 0.38, 0.3, 0.40, 1.0}) +
           e2e::pairs({0.05, 10.0, 0.10, 1.0, 0.20, 0.5, 0.30, 0.2, 0.38, 0.05, 0.40, 0.0});
}

// Fields are joined with no separator, so fixed columns follow purely from each field's formatted
// width.
std::string line(std::initializer_list<std::string> fields) {
    std::string s;
    for (const auto& f : fields) s += f;
    return s + "\n";
}

} // namespace

Model plane_model() {
    Model m;
    m.name = "plane";
    e2e::Input& in = m.input;
    Sections s;
    const e2e::Grid g = grid(5, 8, 4, 6);
    in.title = "ROBUSTNESS PLANE MODEL";
    in.NUMNP = g.nodes();
    in.NUMEL = g.elements();
    in.IFLOW = 2;
    in.ICONF = 0;
    in.NUMMAT = 2;
    in.IHEAD = 1;
    in.ITABLE = 0;
    in.ITMAX = 30;
    in.ITMAX0 = 100;
    in.NTKR = {6, 6};
    in.NTPH = {6, 6};
    in.KSTAGE = 0;
    in.NVAR = 2;
    in.OMEGA = 0.0;
    // Elements: the first record of each column, the rest generated; the
    // second material on the right half.
    for (int i = 0; i + 1 < g.nx; ++i) {
        // Each column of the grid holds ny - 1 = 3 elements, so column 2 starts at element 7.
        // Columns 0 and 1 take material 1, the rest material 2.
        const int e = i * (g.ny - 1) + 1;
        const std::string rec =
            line({I(e, 10), I(g.node(i, 0), 10), I(g.node(i + 1, 0), 10), I(g.node(i + 1, 1), 10),
                  I(g.node(i, 1), 10), I(i < 2 ? 1 : 2, 5), F(0, 10)});
        in.elements += rec;
        note(s.elements, rec, "element records", "5I10,I5,F10.0");
    }
    // The last element continues the corners of the record before it.
    const std::string last =
        line({I(in.NUMEL, 10), I(0, 10), I(0, 10), I(0, 10), I(0, 10), I(2, 5), F(0, 10)});
    in.elements += last;
    note(s.elements, last, "element records", "5I10,I5,F10.0");
    // Seepage face on the right edge above the downstream water.
    in.NSF = 1;
    std::string b = line({I(g.node(4, 2), 10), F(0, 10)});
    note(s.boundaries, b, "seepage faces", "I10,F10.0");
    // Infiltration over the top row: limits, nodes, table, one factor.
    in.NINF = 3;
    in.NTINF = 2;
    in.IFAC = 1;
    std::string inf = line({F(0.001, 10), F(0, 10)});
    note(s.boundaries, inf, "infiltration limits", "2F10.0");
    std::string inf_nodes = line({I(g.node(0, 3), 10), I(g.node(1, 3), 10), I(g.node(2, 3), 10)});
    note(s.boundaries, inf_nodes, "infiltration nodes", "3I10");
    std::string inf_tab = line({F(0, 10), F(1e-4, 10), F(100, 10), F(1e-4, 10)});
    note(s.boundaries, inf_tab, "infiltration table", "4F10.0");
    // Two lines with different layouts, so they are noted one by one rather than through note.
    std::string fac = line({I(1, 5)}) + line({I(g.node(1, 3), 10), F(0.5, 10)});
    s.boundaries.push_back({"infiltration factor count", "I5"});
    s.boundaries.push_back({"infiltration factors", "I10,F10.0"});
    // Boundary text is built in the same order as s.boundaries, which the line map depends on.
    b += inf + inf_nodes + inf_tab + fac;
    // One head boundary of two nodes, one discharge boundary of one node.
    in.NBH = 1;
    in.NNBH = 2;
    in.NTBH = 2;
    std::string head = line({I(2, 5)}) + line({I(g.node(0, 0), 10), I(g.node(0, 1), 10)}) +
                       line({I(2, 5)}) + line({F(0, 10), F(5, 10), F(100, 10), F(5, 10)});
    // Each head boundary is four lines: node count, node list, table length, table.
    for (const char* l : {"I5", "2I10", "I5", "4F10.0"})
        s.boundaries.push_back({"head boundary", l});
    in.NBQ = 1;
    in.NNBQ = 1;
    in.NTBQ = 2;
    std::string flux = line({I(1, 5)}) + line({I(g.node(2, 0), 10)}) + line({I(2, 5)}) +
                       line({F(0, 10), F(0, 10), F(100, 10), F(0, 10)});
    for (const char* l : {"I5", "I10", "I5", "4F10.0"})
        s.boundaries.push_back({"discharge boundary", l});
    in.boundary_groups = b + head + flux;
    in.DT = 1;
    in.DTMAX = 5;
    in.DMUL = 2;
    in.TMAX = 10;
    in.TOL = 0.01;
    in.TPRINT = {5, 10};
    in.NT = 2;
    // All material records come before all characteristic tables.
    in.materials = e2e::material(1, 1, 0.4, 1e-4, 0.05) + e2e::material(0.5, 0.5, 0.4, 1e-4, 0.05) +
                   soil_tables() + soil_tables();
    // Two material records, then the eight table lines of the two soil_tables calls, matching the
    // order of in.materials.
    s.materials.assign(2, {"material record", "6F10.0"});
    s.materials.insert(s.materials.end(), 8, {"characteristic table", "6F10.0"});
    // Nodes: both edges node by node, the inner columns from their bottom
    // and top nodes only (the nodes between are generated).
    for (int i = 0; i < g.nx; ++i)
        for (int j = 0; j < g.ny; ++j) {
            const bool edge = i == 0 || i == g.nx - 1;
            // Inner columns write only their bottom and top nodes.
            if (!edge && j != 0 && j != g.ny - 1) continue;
            // Head falls linearly from 5 at x = 0 to 2 at x = 8. Kode 1 marks edge nodes at or
            // below it; on the right edge that is y = 0 and y = 2.
            const double h = 5 - 3 * g.x[i] / 8;
            const int kode = edge && g.y[j] <= h ? 1 : 0;
            const std::string r = e2e::node(g.node(i, j), kode, g.x[i], g.y[j], h);
            in.nodes += r;
            note(s.nodes, r, "node records", "I10,I5,4F10.0");
        }
    // Block A, a continuation with block B, and the closing continuation.
    const std::string a = line({I(1, 5), I(1, 5)}) + line({I(g.node(4, 2), 10), F(0, 10)}) +
                          line({I(g.node(2, 1), 10), I(0, 10), "    4.0000", "    0.0000"});
    for (const char* l : {"2I5", "I10,F10.0", "2I10,2F10.0"}) s.stages.push_back({"block A", l});
    const std::string cont = line({I(1, 5)});
    s.stages.push_back({"continuation record", "I5"});
    const std::string bb =
        line({I(1, 10), I(1, 10), I(1, 10), I(1, 10)}) + line({I(g.node(2, 1), 10), I(0, 10)}) +
        line({I(g.node(2, 1), 10), F(1, 10)}) + line({I(g.node(2, 1), 10), F(0, 10)}) +
        line({I(in.NUMEL, 10), I(1, 10)}) +
        line({F(1, 10), F(5, 10), F(2, 10), F(4, 10), F(0.01, 10)});
    for (const char* l : {"4I10", "2I10", "I10,F10.0", "I10,F10.0", "2I10", "5F10.0"})
        s.stages.push_back({"block B", l});
    // The trailing newline adds an empty line, mapped next as the closing continuation record.
    in.stages = a + cont + bb + "\n";
    s.stages.push_back({"continuation record", "I5"});
    finish(m, s);
    return m;
}

Model well_model() {
    Model m;
    m.name = "well";
    e2e::Input& in = m.input;
    Sections s;
    // x runs from 0.1 to 10.0 in steps of 2.475; y runs 0, 2, 4, 6.
    const e2e::Grid g = grid(5, 9.9, 4, 6, 0.1);
    in.title = "ROBUSTNESS WELL MODEL";
    in.NUMNP = g.nodes();
    in.NUMEL = g.elements();
    in.IFLOW = 3;
    in.ICONF = 1;
    in.ITABLE = 1;
    in.ITMAX = 30;
    in.NTKR = {5};
    in.NTPH = {3};
    in.KSTAGE = -2;
    in.IELFMT = 1;
    in.INPFMT = 1;
    in.NSOLV = 1;
    in.INCOR = 0;
    in.PCGTOL = 1e-12;
    int e = 0;
    for (int i = 0; i + 1 < g.nx; ++i)
        for (int j = 0; j + 1 < g.ny; ++j) {
            ++e;
            // Free-form record: number, comma, the four corners counter-clockwise from
            // bottom-left, material 1 and 0.0.
            const std::string r = std::to_string(e) + ", " + std::to_string(g.node(i, j)) + " " +
                                  std::to_string(g.node(i + 1, j)) + " " +
                                  std::to_string(g.node(i + 1, j + 1)) + " " +
                                  std::to_string(g.node(i, j + 1)) + " 1 0.0\n";
            in.elements += r;
            note(s.elements, r, "element records", "free");
        }
    // The well along the left edge: screen nodes 2..4 above the bottom node.
    in.NWL2 = 1;
    in.IWBOT = g.node(0, 0);
    in.IWTOP = g.node(0, 3);
    in.NBH = 1;
    in.NNBH = 4;
    in.NTBH = 2;
    const std::string b =
        line({I(4, 5)}) +
        line({I(g.node(4, 0), 10), I(g.node(4, 1), 10), I(g.node(4, 2), 10), I(g.node(4, 3), 10)}) +
        line({I(2, 5)}) + line({F(0, 10), F(6, 10), F(100, 10), F(6, 10)});
    for (const char* l : {"I5", "4I10", "I5", "4F10.0"})
        s.boundaries.push_back({"head boundary", l});
    in.NWL1 = 1;
    const std::string well = line({I(g.node(0, 0), 10), I(g.node(0, 1), 10)}) +
                             line({F(2, 10), F(0, 10), F(0, 10), F(6, 10), F(0.5, 10)});
    s.boundaries.push_back({"well node lists", "2I10"});
    s.boundaries.push_back({"well data", "5F10.0"});
    in.boundary_groups = b + well;
    in.DT = 1;
    in.DTMAX = 4;
    in.DMUL = 2;
    in.TMAX = 6;
    in.TOL = 0.001;
    in.materials =
        e2e::material(1, 1, 0.4, 1e-4, 0.05, 3) + e2e::pairs({0.05, 10.0, 0.30, 1.0, 0.40, 0.0});
    s.materials = {{"material record", "6F10.0"}, {"characteristic table", "6F10.0"}};
    for (int i = 0; i < g.nx; ++i)
        for (int j = 0; j < g.ny; ++j) {
            // Only the right column gets kode 1.
            const int kode = i == g.nx - 1 ? 1 : 0;
            const std::string r = std::to_string(g.node(i, j)) + " " + std::to_string(kode) + " " +
                                  F(g.x[i], 10) + " " + F(g.y[j], 10) + " 6.0 0.0\n";
            in.nodes += r;
            note(s.nodes, r, "node records", "free");
        }
    // A single continuation record holding 0 makes up the whole stage section.
    in.stages = line({I(0, 5)});
    s.stages.push_back({"continuation record", "I5"});
    finish(m, s);
    return m;
}

Model mesh_check_model() {
    Model m = plane_model();
    m.name = "mesh check";
    m.input.IMESH = 1;
    // The run ends after the node records; block A and the rest stay unread.
    std::size_t stage_lines = 0;
    // Plane model stages are 3 block A lines, 1 continuation, 6 block B lines and 1 closing
    // continuation, so eleven lines are excluded.
    for (const LineInfo& l : m.lines)
        if (l.group == "block A" || l.group == "block B" || l.group == "continuation record")
            ++stage_lines;
    // Overrides the full count that finish set inside plane_model.
    m.lines_read = m.lines.size() - stage_lines;
    m.early_end = true;
    return m;
}

// For example, "2I10,8I5" gives (1,10), (11,20), then eight 5-wide fields from 21-25 to 56-60.
std::vector<std::pair<int, int>> field_columns(const std::string& layout) {
    std::vector<std::pair<int, int>> out;
    int col = 1;
    std::size_t a = 0;
    while (a < layout.size()) {
        std::size_t b = layout.find(',', a);
        if (b == std::string::npos) b = layout.size();
        const std::string item = layout.substr(a, b - a);
        std::size_t k = 0;
        while (k < item.size() && std::isdigit(static_cast<unsigned char>(item[k]))) ++k;
        // An item with no leading digits counts once.
        const int repeat = k == 0 ? 1 : std::atoi(item.substr(0, k).c_str());
        // Skips the type letter; atoi stops at the '.', so "F10.0" has width 10.
        const int width = std::atoi(item.substr(k + 1).c_str());
        for (int r = 0; r < repeat; ++r) {
            out.emplace_back(col, col + width - 1);
            col += width;
        }
        // Steps past the comma; after the last item this passes the end and the loop stops.
        a = b + 1;
    }
    return out;
}

} // namespace robust
