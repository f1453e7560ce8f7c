// Tecplot: one finite-element zone per selected step.
#include "converter/single_file_target.hpp"
#include "converter/tecplot.hpp"

namespace conv {

namespace {

class TecplotTarget : public SingleFileTarget {
  public:
    using SingleFileTarget::SingleFileTarget;
    void step(const results::Header& h, const results::Step& s, std::size_t,
              bool selected) override {
        // nv_ lives as long as the target and is handed to every zone; write_tecplot_zone fills it
        // through average_active before reading the nodal velocities.
        if (selected) write_tecplot_zone(out_, h, s, nv_);
    }

  private:
    NodeVelocity nv_;
};

} // namespace

std::unique_ptr<Target> make_tecplot(const Plan& plan, const results::Header&) {
    return std::make_unique<TecplotTarget>(plan);
}

} // namespace conv
