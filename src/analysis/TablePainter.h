#pragma once
// A table of texts painted with QPainter onto any device: the report's tables of repeated
// readings and of suggested openings.
#include "SurveyFigures.h"

#include <QRectF>

#include <vector>

class QPainter;

/// Rows `first` … `first + count − 1` of `table` under its column titles, flagged rows in red;
/// `weights` share the width among the columns. Returns the height used.
double DrawTextTable(QPainter& painter, const QRectF& area, const TextTable& table, std::size_t first,
                     std::size_t count, const std::vector<double>& weights, double unit = 1);
