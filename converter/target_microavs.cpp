// MicroAVS UCD file: step blocks go to AVS.tmp (beside the output) and are
// copied behind the geometry at the end, once their count is known.
#include "converter/microavs.hpp"
#include "converter/single_file_target.hpp"

#include <filesystem>

namespace conv {

namespace {

class MicroAvsTarget : public SingleFileTarget {
  public:
    explicit MicroAvsTarget(const Plan& plan) : SingleFileTarget(plan) {
        avs_.tmp_name = (std::filesystem::path(name_).parent_path() / "AVS.tmp").string();
    }
    std::vector<std::string> outputs() const override { return {name_, avs_.tmp_name}; }
    std::vector<std::string> finals() const override { return {name_}; }
    void start(const results::Header& h) override {
        SingleFileTarget::start(h);
        open_avs_steps(avs_);
    }
    void step(const results::Header& h, const results::Step& s, std::size_t,
              bool selected) override {
        if (selected) write_avs_step(avs_, h, s, nv_);
    }
    void finish(const results::Header& h) override {
        assemble_avs(out_, avs_, h);
        rec::close(avs_.tmp);
        SingleFileTarget::finish(h);
    }

  private:
    AvsState avs_;
    NodeVelocity nv_;
};

} // namespace

std::unique_ptr<Target> make_microavs(const Plan& plan, const results::Header&) {
    return std::make_unique<MicroAvsTarget>(plan);
}

} // namespace conv
