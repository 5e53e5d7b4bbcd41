#pragma once
// The stars a won level earns from its clocks: the share of the level's whole time (every stage's
// time together) that was left when each stage was met.
class LevelData;

class LevelStars {
public:
    // `secondsLeft` sums what each stage's clock still showed when that stage was met.
    static float ShareLeft(const LevelData& level, float secondsLeft);
    // 1–3, by the thresholds of Stars::ForShareLeft.
    static int Won(const LevelData& level, float secondsLeft);
};
