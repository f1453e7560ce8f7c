// Restart data: a block of nodal lines per selected step.
#include "converter/restart.hpp"
#include "converter/single_file_target.hpp"

namespace conv {

namespace {

class RestartTarget : public SingleFileTarget {
  public:
    explicit RestartTarget(const Plan& plan) : SingleFileTarget(plan), IHEAD_(plan.opt.IHEAD) {}
    void step(const results::Header& h, const results::Step& s, std::size_t,
              bool selected) override {
        if (selected) write_restart_block(out_, h, s, IHEAD_);
    }

  private:
    int IHEAD_;
};

} // namespace

std::unique_ptr<Target> make_restart(const Plan& plan, const results::Header&) {
    return std::make_unique<RestartTarget>(plan);
}

} // namespace conv
