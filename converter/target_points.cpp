// Values at points: the points are located once, then every triple of the
// file is evaluated, whatever step was asked for.
#include "converter/interp.hpp"
#include "converter/single_file_target.hpp"

#include <cstdio>

namespace conv {

namespace {

class PointsTarget : public SingleFileTarget {
  public:
    // The point file is read before the output is created, so that a
    // missing or bad point file leaves no output behind.
    PointsTarget(const Plan& plan, const results::Header& h)
        : SingleFileTarget(plan), file_(plan.opt.points) {
        rec::InFile in = rec::open_in(file_);
        points_ = read_points(in);
        locate_points(h, points_);
        warn_outside();
    }
    std::vector<std::string> inputs() const override { return {file_}; }
    void step(const results::Header& h, const results::Step& s, std::size_t, bool) override {
        write_points(out_, h, s, points_);
    }

  private:
    // A point outside the mesh keeps its line (heads 0), as the file layout
    // has it; the user is told, since 0 reads like a value.
    void warn_outside() const {
        for (int k = 1; k <= points_.NPT; ++k) {
            if (points_.IA[k] != 0) continue;
            std::fprintf(stderr,
                         "result_converter: warning: point %d (%g, %g) of %s lies outside the "
                         "mesh; its total head is written as 0\n",
                         k, points_.XP[k], points_.YP[k], file_.c_str());
        }
    }

    std::string file_;
    Points points_;
};

} // namespace

std::unique_ptr<Target> make_points(const Plan& plan, const results::Header& h) {
    return std::make_unique<PointsTarget>(plan, h);
}

} // namespace conv
