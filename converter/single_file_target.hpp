#pragma once
// A target that writes one text file, opened at set-up and closed at the end.
#include "common/records/records.hpp"
#include "converter/target.hpp"

#include <string>
#include <vector>

namespace conv {

class SingleFileTarget : public Target {
  public:
    explicit SingleFileTarget(const Plan& plan) : name_(plan.opt.output) {}
    std::vector<std::string> outputs() const override { return {name_}; }
    void start(const results::Header&) override { out_ = rec::open_out(11, staged(name_)); }
    void finish(const results::Header&) override { rec::close(out_); }

  protected:
    std::string name_;
    rec::OutChannel out_;
};

} // namespace conv
