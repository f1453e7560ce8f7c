// PLOTIQ: a nodal and an element table per selected step.
#include "converter/plotiq.hpp"
#include "converter/single_file_target.hpp"

namespace conv {

namespace {

class PlotiqTarget : public SingleFileTarget {
  public:
    using SingleFileTarget::SingleFileTarget;
    void step(const results::Header& h, const results::Step& s, std::size_t,
              bool selected) override {
        if (selected) write_plotiq_block(out_, h, s, nv_);
    }

  private:
    NodeVelocity nv_;
};

} // namespace

std::unique_ptr<Target> make_plotiq(const Plan& plan, const results::Header&) {
    return std::make_unique<PlotiqTarget>(plan);
}

} // namespace conv
