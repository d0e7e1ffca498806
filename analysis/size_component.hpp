// The isometric size component, and the projection that removes its direction.
#pragma once

#include "analysis/run.hpp"

namespace analysis {

// Sets component 1 to the isometric size vector with its eigenvalue u'Ru.
void set_size_component(Run& run);

// Replaces the correlation matrix R by QRQ, Q = I - uu', so the size direction is gone.
void project_out_size(Run& run);

}  // namespace analysis
