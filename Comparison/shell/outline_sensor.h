/*
 * Lays out a small fixed tree as a constant table, with no guards or repeats, so its shape does
 * not depend on the files compared.
 */
#pragma once
// The Sensor branch: type, offset and calibration of each of the five sensors.
#include "Comparison/shell/outline.h"

namespace shell::outline {

// Each sensor takes four consecutive ids, the heading and then its three settings: sensor k,
// counted from 0, starts at 2001 + 4k, so Oil Pressure (k = 3) starts at 2013.
inline constexpr OutlineLine kSensor[] = {
    {0, LineKind::Item, 2000, "Sensor"},
    {1, LineKind::Item, 2001, "MAP"},
    {2, LineKind::Item, 2002, "Type"},
    {2, LineKind::Item, 2003, "Offset"},
    {2, LineKind::Item, 2004, "Calibration"},
    {1, LineKind::Item, 2005, "CTS"},
    {2, LineKind::Item, 2006, "Type"},
    {2, LineKind::Item, 2007, "Offset"},
    {2, LineKind::Item, 2008, "Calibration"},
    {1, LineKind::Item, 2009, "MAT"},
    {2, LineKind::Item, 2010, "Type"},
    {2, LineKind::Item, 2011, "Offset"},
    {2, LineKind::Item, 2012, "Calibration"},
    {1, LineKind::Item, 2013, "Oil Pressure"},
    {2, LineKind::Item, 2014, "Type"},
    {2, LineKind::Item, 2015, "Offset"},
    {2, LineKind::Item, 2016, "Calibration"},
    {1, LineKind::Item, 2017, "Fuel Pressure"},
    {2, LineKind::Item, 2018, "Type"},
    {2, LineKind::Item, 2019, "Offset"},
    {2, LineKind::Item, 2020, "Calibration"},
};

}  // namespace shell::outline
