#pragma once
#include <QFont>

namespace platform {

// The comparison form's font. Its template asks for the shell dialog font at
// 8 points; here that is Arial 8 (a metric twin where Arial itself is
// missing). The grids on the form size their cells for it as well.
QFont FormFont();

}  // namespace platform
