// FEMAP neutral file: the model blocks at set-up, one output set per selected step.
#include "converter/femap.hpp"
#include "converter/single_file_target.hpp"

#include "common/app/failure.hpp"

#include <string>

namespace conv {

namespace {

// Material numbers of a sound model; the property block holds one entry per
// number up to the highest, so a damaged number must not size it.
constexpr int kMaxMaterials = 99;

void check_materials(const results::Header& h, const std::string& file) {
    for (int e = 1; e <= h.NUMEL; ++e) {
        const int m = h.KX[e][4];
        if (m > kMaxMaterials)
            throw app::Failure(app::kBadInput,
                               file + ": element " + std::to_string(e) + " has material " +
                                   std::to_string(m) + ", above the " +
                                   std::to_string(kMaxMaterials) +
                                   " materials a model can have (damaged results file?)");
    }
}

class FemapTarget : public SingleFileTarget {
  public:
    FemapTarget(const Plan& plan, const results::Header& h) : SingleFileTarget(plan) {
        check_materials(h, plan.opt.results);
    }
    void start(const results::Header& h) override {
        SingleFileTarget::start(h);
        write_femap_model(out_, h, femap_);
    }
    void step(const results::Header& h, const results::Step& s, std::size_t,
              bool selected) override {
        if (selected) write_femap_set(out_, h, s, femap_, nv_);
    }

  private:
    FemapState femap_;
    NodeVelocity nv_;
};

} // namespace

std::unique_ptr<Target> make_femap(const Plan& plan, const results::Header& h) {
    return std::make_unique<FemapTarget>(plan, h);
}

} // namespace conv
