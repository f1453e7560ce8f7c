// ParaView output: one VTK XML unstructured grid per selected triple,
// <name>_<n>.vtu with n the triple's place in the results file (step numbers
// repeat after a stage change, places do not), and <name>.pvd listing them
// with the run time of run_time.hpp. Inactive elements are left out; every
// node stays a point so that point numbers are node numbers less one. The
// phreatic line (zero pressure head) of each step goes to
// <name>_phreatic_<n>.vtp, listed by <name>_phreatic.pvd. A step that has a
// stream function (stream_function.hpp) gains it as a point field; the
// section is taken as plane unless the input data file says it is
// axisymmetric.
#include "common/results/mesh_queries.hpp"
#include "common/results/zero_contour.hpp"
#include "converter/averaging.hpp"
#include "converter/moisture.hpp"
#include "converter/run_time.hpp"
#include "converter/stream_function.hpp"
#include "converter/target.hpp"
#include "converter/vtp_file.hpp"
#include "converter/vtu_file.hpp"

#include "common/app/failure.hpp"

#include <filesystem>
#include <optional>

namespace conv {

namespace {

// Chosen per cell in build_grid from the corner count that cell_corners returns.
constexpr unsigned char kVtkTriangle = 5;
constexpr unsigned char kVtkQuad = 9;

// Corners of an active element as the grid takes them: a triangle is stored
// with its third corner repeated (or a fourth corner of 0); the order is made
// counterclockwise.
int cell_corners(const results::Header& h, const std::array<int, 5>& k, int out[4]) {
    // A triangle is recognised by a repeated third corner or a zero fourth; corners {4, 7, 9, 9}
    // give n = 3.
    const int n = (k[2] == k[3] || k[3] == 0) ? 3 : 4;
    double twice_area = 0.0;
    // The shoelace sum over the n edges gives twice the signed area; a negative sum means the
    // corners run clockwise.
    for (int c = 0; c < n; ++c) {
        const int a = k[c], b = k[(c + 1) % n];
        twice_area += h.X[a] * h.Y[b] - h.X[b] * h.Y[a];
    }
    // Clockwise corners are reversed, keeping the first: for n = 4, c = 0..3 takes k[0], k[3],
    // k[2], k[1].
    for (int c = 0; c < n; ++c) out[c] = twice_area < 0.0 ? k[(n - c) % n] : k[c];
    return n;
}

// Only a .pvd extension is dropped: out.pvd gives the stem out, while out.dat is kept whole and
// gives out.dat.pvd and out.dat_1.vtu.
std::string stem_of(const std::string& output) {
    const std::filesystem::path p(output);
    return p.extension() == ".pvd" ? (p.parent_path() / p.stem()).string() : output;
}

class VtuTarget : public Target {
  public:
    VtuTarget(const Plan& plan, const results::Header& h)
        : stem_(stem_of(plan.opt.output)), input_(plan.opt.input_data),
          times_(run_times(plan.steps)) {
        // Numbers are zero-padded to the width of the triple count, so the names sort in file
        // order: with 120 triples, triple 7 becomes _007.
        const std::size_t width = std::to_string(plan.steps.size()).size();
        // Both name lists have a slot per triple; an unselected triple keeps an empty name, which
        // outputs skips and which step never reads, since it returns first.
        files_.resize(plan.steps.size());
        lines_.resize(plan.steps.size());
        for (std::size_t k = 0; k < plan.steps.size(); ++k) {
            if (!plan.selected[k]) continue;
            std::string n = std::to_string(k + 1);
            n.insert(0, width - n.size(), '0');
            files_[k] = stem_ + "_" + n + ".vtu";
            lines_[k] = stem_ + "_phreatic_" + n + ".vtp";
        }
        // The input data file is read here, before any output is opened; whether it was given
        // decides the extra moisture fields and the section kind.
        if (!input_.empty()) moisture_.emplace(input_, h, plan.opt.results);
        kind_ =
            moisture_ && moisture_->axisymmetric() ? SectionKind::axisymmetric : SectionKind::plane;
    }

    // The two collections and every named .vtu and .vtp. finals is not overridden, so all of them
    // are written under staged names and renamed at the end.
    std::vector<std::string> outputs() const override {
        std::vector<std::string> out{stem_ + ".pvd", stem_ + "_phreatic.pvd"};
        for (const std::vector<std::string>* list : {&files_, &lines_})
            for (const std::string& f : *list)
                if (!f.empty()) out.push_back(f);
        return out;
    }
    std::vector<std::string> inputs() const override {
        return input_.empty() ? std::vector<std::string>{} : std::vector<std::string>{input_};
    }

    void start(const results::Header& h) override {
        build_grid(h);
        // stream_ is created only here, after the constructor has fixed kind_; fill_step relies on
        // start having run first.
        stream_.emplace(kind_);
    }

    void step(const results::Header& h, const results::Step& s, std::size_t k,
              bool selected) override {
        if (!selected) return;
        fill_step(h, s, k);
        // Each step writes its own file at once under the staged name, so no grid data are held
        // beyond the current step.
        write_vtu(staged(files_[k]), piece_);
        const std::filesystem::path name(files_[k]);
        // The collection records the bare file name, since the .vtu lies in the same directory as
        // the .pvd; its timestep is the triple's run time.
        entries_.push_back({times_[k], name.filename().string()});
        const results::ContourMesh mesh{h.X, h.Y, h.KX, h.NUMEL};
        // The phreatic line is the zero contour of the step's pressure head over the mesh built
        // from the header's coordinates and element table.
        write_phreatic_vtp(staged(lines_[k]), results::zero_contour(mesh, s.P), s.TIME, s.ISTEP);
        line_entries_.push_back({times_[k], std::filesystem::path(lines_[k]).filename().string()});
    }

    // Written last, once every selected step has added its entry; with no selected step both
    // collections list no data sets.
    void finish(const results::Header&) override {
        write_pvd(staged(stem_ + ".pvd"), entries_);
        write_pvd(staged(stem_ + "_phreatic.pvd"), line_entries_);
    }

  private:
    // Coordinates, connectivity, cell types and material do not change between steps, so they are
    // packed once here; z is 0 for every point.
    void build_grid(const results::Header& h) {
        const std::size_t points = h.X.size() - 1;
        coordinates_ = {"Points", "Float64", 3, {}};
        for (std::size_t i = 1; i <= points; ++i) {
            put_f64(coordinates_.bytes, h.X[i]);
            put_f64(coordinates_.bytes, h.Y[i]);
            put_f64(coordinates_.bytes, 0.0);
        }
        connectivity_ = {"connectivity", "Int64", 1, {}};
        offsets_ = {"offsets", "Int64", 1, {}};
        types_ = {"types", "UInt8", 1, {}};
        material_ = {"material", "Int32", 1, {}};
        std::int64_t end = 0;
        // Only active elements become cells; cells_ maps each cell back to its element, so
        // per-step cell values follow the same order.
        for (int e = 1; e <= h.NUMEL; ++e) {
            if (!results::is_active(h.KX[e])) continue;
            int c[4];
            const int n = cell_corners(h, h.KX[e], c);
            for (int j = 0; j < n; ++j) put_i64(connectivity_.bytes, c[j] - 1);
            // offsets holds the running end of each cell's corners: a triangle followed by a quad
            // gives 3, then 7.
            end += n;
            put_i64(offsets_.bytes, end);
            types_.bytes.push_back(n == 3 ? kVtkTriangle : kVtkQuad);
            put_i32(material_.bytes, h.KX[e][4]);
            cells_.push_back(e);
        }
        piece_.points = points;
        piece_.cells = cells_.size();
        piece_.coordinates = &coordinates_;
        piece_.connectivity = &connectivity_;
        piece_.offsets = &offsets_;
        piece_.types = &types_;
        // piece_ keeps pointers to the member arrays, so fill_step only refills their bytes; the
        // order of these lists is the order of the arrays in the file.
        piece_.field = {&time_, &step_number_, &run_time_};
        piece_.point_data = {&pressure_, &total_, &discharge_, &code_};
        if (moisture_) piece_.point_data.insert(piece_.point_data.end(), {&theta_, &sat_, &kr_});
        // The stream function is appended after this many point fields and cut off again at the
        // next step.
        fields_without_stream_ = piece_.point_data.size();
        piece_.cell_data = {&vx_, &vy_, &speed_, &material_};
    }

    // Copies nodes 1..points, leaving out slot 0 of the 1-based vector.
    static void node_values(VtuArray& a, const std::vector<double>& v, std::size_t points) {
        a.bytes.clear();
        put_f64s(a.bytes, v.data() + 1, points);
    }

    void fill_step(const results::Header& h, const results::Step& s, std::size_t k) {
        const std::size_t points = piece_.points;
        time_.bytes.clear();
        put_f64(time_.bytes, s.TIME);
        step_number_.bytes.clear();
        put_i32(step_number_.bytes, s.ISTEP);
        run_time_.bytes.clear();
        put_f64(run_time_.bytes, times_[k]);
        node_values(pressure_, s.P, points);
        node_values(discharge_, s.Q, points);
        total_.bytes.clear();
        code_.bytes.clear();
        for (std::size_t i = 1; i <= points; ++i) {
            // Total head is derived per node by results::total_head from the header and step, as
            // in the Tecplot output.
            put_f64(total_.bytes, results::total_head(h, s, static_cast<int>(i)));
            put_i32(code_.bytes, s.KODE[i]);
        }
        vx_.bytes.clear();
        vy_.bytes.clear();
        speed_.bytes.clear();
        // Cell values are taken in cells_ order, which matches the connectivity, so inactive
        // elements are skipped here too.
        for (const int e : cells_) {
            put_f64(vx_.bytes, s.VX[e]);
            put_f64(vy_.bytes, s.VY[e]);
            put_f64(speed_.bytes, speed(s.VX[e], s.VY[e]));
        }
        if (moisture_) {
            moisture_->evaluate(h, s, nodal_);
            node_values(theta_, nodal_.theta, points);
            node_values(sat_, nodal_.saturation, points);
            node_values(kr_, nodal_.kr, points);
        }
        // Cutting back first means a step whose stream function has absent parts carries no stream
        // field at all, rather than the previous step's values.
        piece_.point_data.resize(fields_without_stream_);
        stream_->evaluate(h, s, stream_values_);
        if (stream_values_.absent.empty()) {
            node_values(stream_function_, stream_values_.psi, points);
            piece_.point_data.push_back(&stream_function_);
        }
    }

    std::string stem_, input_;
    // The run time of each triple, indexed like files_, used both as the collection timestep and
    // as the RUN_TIME field.
    std::vector<double> times_;
    std::vector<std::string> files_; // per triple, "" when not selected
    std::vector<std::string> lines_; // the phreatic line per triple, likewise
    std::optional<Moisture> moisture_;
    NodeMoisture nodal_;
    SectionKind kind_ = SectionKind::plane;
    std::optional<StreamFunction> stream_;
    StreamValues stream_values_;
    // Point field count set by build_grid, before the stream function is appended.
    std::size_t fields_without_stream_ = 0;
    std::vector<int> cells_; // element of each cell
    std::vector<CollectionEntry> entries_, line_entries_;
    VtuPiece piece_;
    // Filled once by build_grid and unchanged afterwards.
    VtuArray coordinates_, connectivity_, offsets_, types_, material_;
    // Field data of one tuple each, refilled by fill_step for every selected step.
    VtuArray time_{"TIME", "Float64", 1, {}}, step_number_{"STEP", "Int32", 1, {}},
        run_time_{"RUN_TIME", "Float64", 1, {}};
    VtuArray pressure_{"pressure_head", "Float64", 1, {}}, total_{"total_head", "Float64", 1, {}},
        discharge_{"nodal_discharge", "Float64", 1, {}}, code_{"boundary_code", "Int32", 1, {}};
    VtuArray vx_{"VX", "Float64", 1, {}}, vy_{"VY", "Float64", 1, {}},
        speed_{"speed", "Float64", 1, {}};
    VtuArray theta_{"water_content", "Float64", 1, {}}, sat_{"saturation", "Float64", 1, {}},
        kr_{"relative_conductivity", "Float64", 1, {}};
    VtuArray stream_function_{kStreamFunctionName, "Float64", 1, {}};
};

} // namespace

std::unique_ptr<Target> make_vtu(const Plan& plan, const results::Header& h) {
    return std::make_unique<VtuTarget>(plan, h);
}

} // namespace conv
