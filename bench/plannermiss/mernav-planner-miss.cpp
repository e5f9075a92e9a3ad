// How close the planners' orders, carried out by the ship, bring it to the aim: runs
// random cases through findPath and findCPath, carries out every path found with
// turnAccelerate and prints the distribution of the miss at the arrival time, over all
// paths and split by what keeps a path from reaching the aim exactly.
//
//   mernav-planner-miss [cases per planner] [seed] [worst cases to print]

#include "plannertrial.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace plannertrial;

namespace {

// A path carried out exactly misses by rounding only.
constexpr double exactDistance = 1e-3; // ship lengths
constexpr double exactCourse = 0.01;   // degrees

// The vector is taken by value, so sorting leaves the caller's samples in the order they were
// added. The result is a sample itself, never an interpolation: q scales to an index that is
// rounded to the nearest. With 20 values, q = 0.95 gives 0.95 * 19 + 0.5 = 18.55, so index 18, the
// second largest; q = 1 gives the maximum. With an even count the median is the upper of the
// middle two.
double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
}

// Both limits must hold, and a value equal to its limit still passes. The speed error takes no
// part; Group reports it separately.
bool exact(const Miss &m)
{
    return m.distance <= exactDistance && m.courseDegrees <= exactCourse;
}

// A case kept for printing, with enough digits to be planned again exactly.
struct Worst
{
    double distance;
    MFinder::PathFinderInput in;
};

void printWorst(std::vector<Worst> worst, int count)
{
    // Largest miss first, so that the cut below drops the mildest cases. A count above the number
    // of kept cases prints them all.
    std::sort(worst.begin(), worst.end(),
              [](const Worst &a, const Worst &b) { return a.distance > b.distance; });
    if (int(worst.size()) > count)
        worst.resize(std::size_t(count));
    for (const Worst &w : worst) {
        const MFinder::PathFinderInput &i = w.in;
        std::printf("  miss %.3g: {%.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, "
                    "%.17g, %.17g, %.17g, %.17g, %.17g, %.17g}\n",
                    w.distance, i.aimX, i.aimY, i.aimSpeed, i.aimCourse, i.shipX, i.shipY,
                    i.shipSpeed, i.shipCourse, i.accelUp, i.accelDown, i.turnRadius,
                    i.turnSpeedFactor, i.speedMax, i.speedMin, i.time);
    }
}

// Running figures for one class of paths. The distance and course quantiles are sorted
// independently, so the two "worst" values on display may come from different paths.
struct Group
{
    std::string name;
    std::vector<double> distance = {};
    std::vector<double> course = {};
    double worstSpeed = 0.0;
    int exactCount = 0;

    void add(const Miss &m)
    {
        distance.push_back(m.distance);
        course.push_back(m.courseDegrees);
        worstSpeed = std::max(worstSpeed, m.speed);
        exactCount += exact(m) ? 1 : 0;
    }
    // The first percentage is the group's share of the paths passed in, the second is taken within
    // the group. For 50 paths of 200 with 10 exact it prints 25.0% and exact 20.0%. Zero counts
    // print 0 instead of dividing.
    void print(int of) const
    {
        const int n = int(distance.size());
        std::printf("  %-54s %6d (%5.1f%%), exact %5.1f%%\n", name.c_str(), n,
                    of ? 100.0 * n / of : 0.0, n ? 100.0 * exactCount / n : 0.0);
        if (!n)
            return;
        std::printf("      miss in ship lengths: median %-9.3g p95 %-9.3g worst %.3g\n",
                    quantile(distance, 0.5), quantile(distance, 0.95), quantile(distance, 1.0));
        std::printf("      course error in deg:  median %-9.3g p95 %-9.3g worst %.3g\n",
                    quantile(course, 0.5), quantile(course, 0.95), quantile(course, 1.0));
        std::printf("      speed error, worst: %.3g ship lengths per hour\n", worstSpeed);
    }
};

// The values index byCause in measure(), so its labels must stay in this order; Causes is the
// array size and must remain last.
enum Cause { AsternFlat, Astern, Stop, Instant, NoCause, Causes };

// Flags are gathered over the starting state and all orders first, then tested in a fixed order,
// so each path gets exactly one cause. A path that both stops and goes astern with p.a == 0 counts
// as AsternFlat, wherever in the path the stop comes.
Cause causeOf(const MFinder::PathFinderInput &in, const MFinder::PathFinderOutput &out,
              const Run &run)
{
    bool astern = in.shipSpeed < 0;
    bool flat = false;
    bool stop = in.aimSpeed == 0 || in.shipSpeed == 0;
    for (int i = 0; i < out.count; ++i) {
        const MFinder::PathProgramData &p = out.programs[i];
        astern = astern || p.speed < 0;
        flat = flat || (p.speed < 0 && p.a == 0);
        stop = stop || p.speed == 0;
    }
    if (flat)
        return AsternFlat;
    if (astern)
        return Astern;
    if (stop)
        return Stop;
    if (run.inconsistent)
        return Instant;
    return NoCause;
}

// Angles are in radians and add up by size, so turns to opposite sides do not cancel: 200 degrees
// one way and 170 the other make 370. The small tolerance keeps a full circle that rounding left
// just short of 2 pi.
bool fullCircle(const MFinder::PathFinderOutput &out)
{
    double total = 0.0;
    for (int i = 0; i < out.count; ++i)
        total += std::fabs(out.programs[i].turnAngle);
    return total > 2 * pi - 1e-6;
}

// Strict, without tolerance: a single turn of exactly 2 pi counts in fullCircle() but not here.
// Whatever passes here passes there too.
bool moreThanFullTurn(const MFinder::PathFinderOutput &out)
{
    for (int i = 0; i < out.count; ++i)
        if (std::fabs(out.programs[i].turnAngle) > 2 * pi)
            return true;
    return false;
}

template <typename Make>
void measure(const char *title, int cases, unsigned seed, int worstCount, Make make,
             MFinder::PathFinderOutput (*planner)(const MFinder::PathFinderInput &))
{
    Cases random(seed);
    std::vector<Worst> worst;
    int mostOrders = 0;
    int withPath = 0;
    int thrown = 0;
    int badRoot = 0;
    Group all{"every path carried out"};
    Group circles{"paths turning a full circle or more in all"};
    Group overTurned{"paths with one order turning more than a full circle"};
    Group byCause[Causes] = {
        {"an order goes astern, at a flat top of the bump"},
        {"an order goes astern (not at a flat top)"},
        {"the ship is at rest or stops on the way"},
        {"a speed change without acceleration"},
        {"all orders ahead and consistent"},
    };
    // Only make draws from the generator, so a planner that throws or finds no path does not shift
    // the cases that follow.
    for (int i = 0; i < cases; ++i) {
        const MFinder::PathFinderInput in = make(random);
        MFinder::PathFinderOutput out;
        try {
            out = planner(in);
        } catch (const MathExc &) {
            ++thrown;
            continue;
        }
        if (out.count == 0)
            continue;
        // Counted before the path is carried out, so withPath includes the bad roots while the
        // groups do not. With 1000 paths and 10 bad roots, the first group shows 990 (99.0%), and
        // the later groups take their shares of 990.
        ++withPath;
        mostOrders = std::max(mostOrders, out.count);
        const Run run = carryOut(in, out);
        if (run.badRoot) {
            ++badRoot;
            continue;
        }
        const Miss m = missOf(in, run);
        all.add(m);
        if (worstCount > 0)
            worst.push_back({m.distance, in});
        if (fullCircle(out))
            circles.add(m);
        if (moreThanFullTurn(out))
            overTurned.add(m);
        byCause[causeOf(in, out, run)].add(m);
    }
    std::printf("%s: %d cases\n", title, cases);
    std::printf("  with a path %d (%.1f%%); planner threw MathExc %d; turnAccelerate threw "
                "BadRoot on an order in %d of the paths (%.2f%%)\n",
                withPath, 100.0 * withPath / cases, thrown, badRoot,
                withPath ? 100.0 * badRoot / withPath : 0.0);
    std::printf("  most orders in a path: %d\n", mostOrders);
    all.print(withPath);
    std::printf("  by what the orders hold (first that applies):\n");
    for (const Group &g : byCause)
        g.print(int(all.distance.size()));
    std::printf("  and, across those:\n");
    circles.print(int(all.distance.size()));
    overTurned.print(int(all.distance.size()));
    if (worstCount > 0) {
        std::printf("  the worst cases, as PathFinderInput:\n");
        printWorst(worst, worstCount);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("usage: mernav-planner-miss [cases per planner (100000)] [seed (1905)] "
                    "[worst cases to print (0)]\n");
        return 0;
    }
    const int worstCount = argc > 3 ? std::atoi(argv[3]) : 0;
    const int cases = argc > 1 ? std::atoi(argv[1]) : 100000;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1905u;
    std::printf("Miss at the arrival time T, the ship being 1 length unit long; exact = within "
                "%.0e ship lengths and %.2g deg. Seed %u.\n\n",
                exactDistance, exactCourse, seed);
    // The second planner starts from the next seed, 1906 by default, rather than repeating the
    // first one's.
    measure(
        "findPath", cases, seed, worstCount, [](Cases &c) { return c.pathCase(); }, findPath);
    measure(
        "findCPath", cases, seed + 1, worstCount, [](Cases &c) { return c.circleCase(); },
        findCPath);
    return 0;
}
