// The external-process runner.
#pragma once

namespace zuvo::qt {

void defineZuQProcess();

}  // namespace zuvo::qt
