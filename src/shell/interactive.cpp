#include "shell/interactive.h"

namespace merlix {

int runInteractive(const CommandLine&) { return 0; }

}  // namespace merlix
