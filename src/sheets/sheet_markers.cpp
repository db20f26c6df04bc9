#include "sheets/sheet_markers.h"

#include "sheets/sheet_layout.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

namespace SheetMarkers
{

namespace
{

namespace L = SheetLayout;

struct Square {
    cv::Point2f centre;
    double side = 0;
};

// Solid squares with sides from `minSide` to `maxSide` pixels, by their centres.
std::vector<Square> solidSquares(const cv::Mat& evened, double minSide, double maxSide)
{
    cv::Mat ink;
    cv::threshold(evened, ink, 140, 255, cv::THRESH_BINARY_INV);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(ink, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    std::vector<Square> found;
    for (const auto& contour : contours) {
        const double area = cv::contourArea(contour);
        if (area < minSide * minSide || area > maxSide * maxSide)
            continue;
        // Four corners that it fills, sides of about one length: a square, also as a photo
        // taken at a slant makes it; a filled circle's four corners hold far less than it.
        std::vector<cv::Point> hull;
        cv::convexHull(contour, hull);
        std::vector<cv::Point> corners;
        cv::approxPolyDP(hull, corners, 0.06 * cv::arcLength(hull, true), true);
        if (corners.size() != 4)
            continue;
        const double quad = cv::contourArea(corners);
        if (quad < 0.85 * area || quad > 1.15 * area)
            continue;
        double shortest = distance(corners[0], corners[3]);
        double longest = shortest;
        for (size_t k = 1; k < 4; ++k) {
            shortest = std::min(shortest, distance(corners[k - 1], corners[k]));
            longest = std::max(longest, distance(corners[k - 1], corners[k]));
        }
        if (longest > 1.6 * shortest)
            continue;
        // Solid, not a frame: the QR code's finder squares are rings.
        // The mask covers the contour's own box, not the page: a page has many contours.
        const cv::Rect bounds =
            cv::boundingRect(contour) & cv::Rect(0, 0, evened.cols, evened.rows);
        cv::Mat mask = cv::Mat::zeros(bounds.size(), CV_8UC1);
        std::vector<std::vector<cv::Point>> one{contour};
        cv::drawContours(mask, one, 0, 255, cv::FILLED, cv::LINE_8, cv::noArray(), INT_MAX,
                         -bounds.tl());
        const double filled = cv::mean(ink(bounds), mask)[0] / 255.0;
        if (filled < 0.85)
            continue;
        const cv::Moments m = cv::moments(contour);
        found.push_back({cv::Point2f(float(m.m10 / m.m00), float(m.m01 / m.m00)), std::sqrt(area)});
    }
    return found;
}

} // namespace

double distance(cv::Point2f a, cv::Point2f b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

std::vector<cv::Point2f> markerCandidates(const cv::Mat& evened, double pxPerMm)
{
    const double side = L::MarkerSide * pxPerMm;
    std::vector<cv::Point2f> found;
    for (const Square& square : solidSquares(evened, std::sqrt(0.35) * side, std::sqrt(2.5) * side))
        found.push_back(square.centre);
    return found;
}

std::vector<std::array<cv::Point2f, 4>> markersWithoutCode(const cv::Mat& evened)
{
    const QPointF first = L::MarkerCentres[0];
    const double width = L::MarkerCentres[1].x() - first.x();
    const double height = L::MarkerCentres[3].y() - first.y();
    const double diagonal = std::hypot(width, height);
    // From a page small in a photo (about 2.5 pixels a millimetre) to a page filling it.
    std::vector<Square> squares =
        solidSquares(evened, 2.5 * L::MarkerSide * 0.6,
                     double(std::max(evened.cols, evened.rows)) / diagonal * L::MarkerSide * 1.6);
    // Text and pictures give many small squares; the markers are among the largest.
    constexpr size_t MaxSquares = 120;
    if (squares.size() > MaxSquares) {
        std::nth_element(squares.begin(), squares.begin() + MaxSquares, squares.end(),
                         [](const Square& a, const Square& b) { return a.side > b.side; });
        squares.resize(MaxSquares);
    }
    const auto alike = [](const Square& a, const Square& b) {
        return std::max(a.side, b.side) < 1.4 * std::min(a.side, b.side);
    };
    const double pageAngle = std::atan2(height, width);
    std::vector<std::array<cv::Point2f, 4>> found;
    for (const Square& a : squares) {
        for (const Square& c : squares) {
            if (&a == &c || !alike(a, c))
                continue;
            const double d = distance(a.centre, c.centre);
            const double sides = d / ((a.side + c.side) / 2);
            const double expected = diagonal / L::MarkerSide;
            if (sides < 0.7 * expected || sides > 1.4 * expected)
                continue;
            // The page's top left corner at `a` and its bottom right at `c`, turned and
            // scaled but not mirrored: where its other two corners must be.
            const double scale = d / diagonal;
            const cv::Point2f v = c.centre - a.centre;
            const double turn = std::atan2(double(v.y), double(v.x)) - pageAngle;
            const auto at = [&](double x, double y) {
                return a.centre +
                       cv::Point2f(float(scale * (x * std::cos(turn) - y * std::sin(turn))),
                                   float(scale * (x * std::sin(turn) + y * std::cos(turn))));
            };
            const auto nearest = [&](cv::Point2f where) -> std::optional<cv::Point2f> {
                // Room for the perspective of a photo taken at a slant; a mirrored guess
                // misses by more than a quarter of the diagonal, and a wrong guess finds no
                // printed circles where ours are.
                double best = 0.15 * d;
                std::optional<cv::Point2f> chosen;
                for (const Square& s : squares) {
                    if (alike(s, a) && distance(s.centre, where) < best) {
                        best = distance(s.centre, where);
                        chosen = s.centre;
                    }
                }
                return chosen;
            };
            const auto topRight = nearest(at(width, 0));
            const auto bottomLeft = nearest(at(0, height));
            if (topRight && bottomLeft)
                found.push_back({a.centre, *topRight, c.centre, *bottomLeft});
        }
    }
    return found;
}

std::optional<std::array<cv::Point2f, 4>> findMarkers(const std::vector<cv::Point2f>& qr,
                                                      const std::vector<cv::Point2f>& candidates,
                                                      double pxPerMm)
{
    const std::array<cv::Point2f, 4> qrPage = {
        cv::Point2f(float(L::QrCode.left()), float(L::QrCode.top())),
        cv::Point2f(float(L::QrCode.right()), float(L::QrCode.top())),
        cv::Point2f(float(L::QrCode.right()), float(L::QrCode.bottom())),
        cv::Point2f(float(L::QrCode.left()), float(L::QrCode.bottom()))};
    // A photo taken at a slant moves the far corners by centimetres from where the QR code
    // alone puts them; no other solid square of the markers' size is printed on the sheet.
    const double tolerance = 50.0 * pxPerMm;
    double best = tolerance * 4;
    std::optional<std::array<cv::Point2f, 4>> chosen;
    for (int start = 0; start < 4; ++start) {
        for (const int step : {1, 3}) {
            cv::Point2f from[3];
            cv::Point2f to[3];
            for (int k = 0; k < 3; ++k) {
                from[k] = qrPage[size_t(k)];
                to[k] = qr[size_t((start + step * k) % 4)];
            }
            const cv::Mat affine = cv::getAffineTransform(from, to);
            std::array<cv::Point2f, 4> markers;
            double total = 0;
            bool all = true;
            for (size_t i = 0; i < 4; ++i) {
                const QPointF c = L::MarkerCentres[i];
                std::vector<cv::Point2f> in{cv::Point2f(float(c.x()), float(c.y()))};
                std::vector<cv::Point2f> out;
                cv::transform(in, out, affine);
                double nearest = tolerance;
                bool any = false;
                for (const auto& candidate : candidates) {
                    const double d = distance(candidate, out[0]);
                    if (d < nearest) {
                        nearest = d;
                        markers[i] = candidate;
                        any = true;
                    }
                }
                all = all && any;
                total += nearest;
            }
            if (all && total < best) {
                best = total;
                chosen = markers;
            }
        }
    }
    return chosen;
}

} // namespace SheetMarkers
