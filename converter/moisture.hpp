#pragma once
// Water content, saturation and relative conductivity at the nodes of a
// step, looked up in the model's characteristic tables by the solver's own
// nodal evaluation. The solver evaluates a node once per material whose
// elements it touches, the materials in increasing order; the value a node
// keeps is the one of the last of them, as the solver's arrays hold it after
// an assembly. The heads are the step's own: the lookup key at a prescribed
// node, the mean of the heads at the start and end of the step, is taken
// with both equal to the step's head.
#include "common/results/results_file.hpp"
#include "solver/input/model_file.hpp"
#include "solver/physics/unsaturated.hpp"

#include <string>
#include <vector>

namespace conv {

struct NodeMoisture {
    // 1-based like the node arrays; NaN at a node of no active element.
    std::vector<double> theta, saturation, kr;
};

class Moisture {
  public:
    // Reads the input data file and checks that it is the model of the
    // results file (counts, materials); throws app::Failure otherwise.
    Moisture(const std::string& input, const results::Header& h, const std::string& results);
    void evaluate(const results::Header& h, const results::Step& s, NodeMoisture& out);
    // The model is an axisymmetric section (with or without a well).
    bool axisymmetric() const { return model_.c.IFLOW == 1; }

  private:
    seep::ModelFile model_;
    std::vector<std::vector<int>> elements_of_; // active elements per material
    seep::NodalState state_;
    seep::NodalProps props_;
};

} // namespace conv
