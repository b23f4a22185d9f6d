#include <QWidget>
#include "stray.h"
