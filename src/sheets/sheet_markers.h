#pragma once

#include <opencv2/core.hpp>

#include <array>
#include <optional>
#include <vector>

// Finding the corner markers of an answer sheet on a scan, by which the reader straightens
// the page: where the QR code says they must be, or, for a sheet whose code cannot be read,
// by their size and places alone. Part of the reading library (OpenCV).
namespace SheetMarkers
{
double distance(cv::Point2f a, cv::Point2f b);

// Solid squares of about the markers' size at `pxPerMm`, by their centres, on a page whose
// light was evened.
std::vector<cv::Point2f> markerCandidates(const cv::Mat& evened, double pxPerMm);

// The four markers in page order (as SheetLayout::MarkerCentres), found among `candidates`
// where the QR code's corners `qr` say they must be, whichever way the page lies.
std::optional<std::array<cv::Point2f, 4>> findMarkers(const std::vector<cv::Point2f>& qr,
                                                      const std::vector<cv::Point2f>& candidates,
                                                      double pxPerMm);

// The markers of a sheet found without its QR code: four solid squares of one size at the
// corners of a rectangle of the markers' proportions. Each answer is the markers in page
// order; a sheet gives two, upright and upside down, since the markers alone cannot tell
// which way up the page lies.
std::vector<std::array<cv::Point2f, 4>> markersWithoutCode(const cv::Mat& evened);
} // namespace SheetMarkers
