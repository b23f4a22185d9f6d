#pragma once
#include <QWidget>
#include "low.h"
