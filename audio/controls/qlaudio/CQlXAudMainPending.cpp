// Members whose behaviour is not built yet: each opens its logging scope
// and answers qlxaudNOTIMPL.
#include "audio/controls/qlaudio/CQlXAudMain.h"
