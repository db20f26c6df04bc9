#pragma once

// Scans made by the tests themselves: sheets drawn by the program, filled the way pupils
// fill them, then spoiled the way copiers and phone cameras spoil them.

#include "sheets/paper_test_file.h"
#include "sheets/sheet_reading.h"

#include <QImage>

#include <opencv2/core.hpp>

#include <array>
#include <random>
#include <vector>

namespace scans
{

// How a pupil marks a chosen circle; the last two are marks the reader must not trust.
enum class Stroke { Full, Partial, Tick, Cross, FilledThenCrossedOut, StrayLine };

// A paper test of `variants` variants of `tasks` tasks with right codes of one or two
// answers, some of each.
PaperTest samplePaperTest(int variants, int tasks, unsigned seed);

// The sheets' pages rendered at `dpi`, in order.
std::vector<QImage> renderSheets(const PaperTest& test, double dpi);

struct Mark {
    int slot;   // place of the task on its page
    int answer; // 1 to 4
    Stroke stroke;
};

// Draws the marks on a page rendered at `dpi`, in dark pencil or pen.
void fill(QImage& page, double dpi, const std::vector<Mark>& marks, std::mt19937& random);

// A pupil's sheet: a random choice per task, each chosen circle drawn with a stroke taken in
// turn from `strokes`. Gives the circles as they must be read.
std::vector<std::array<CircleState, 4>> fillAtRandom(QImage& page, double dpi, int tasks,
                                                     const std::vector<Stroke>& strokes,
                                                     std::mt19937& random);

cv::Mat toMat(const QImage& image);
QImage toImage(const cv::Mat& gray);

// A copier's PDF of the scans made at `dpi`: a page each, the size of the scan, holding it
// as a JPEG picture.
QByteArray pdfOfScans(const std::vector<cv::Mat>& scans, double dpi);

cv::Mat rotated(const cv::Mat& page, double degrees);
cv::Mat scaled(const cv::Mat& page, double factor);
cv::Mat blurred(const cv::Mat& page, double sigma);
cv::Mat noisy(const cv::Mat& page, double sigma, std::mt19937& random);
cv::Mat jpeg(const cv::Mat& page, int quality);
cv::Mat unevenLight(const cv::Mat& page);
// The soft edge of a hand's or a phone's shadow down the right part of the page.
cv::Mat shadow(const cv::Mat& page);
cv::Mat perspective(const cv::Mat& page, double share);
} // namespace scans
