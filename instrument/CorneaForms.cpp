// ParseCornea: the text forms of the model corneas.
#include "ModelCorneas.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace orvia::instrument {

namespace {

// The comma-separated reals after "kind:"; "." is the decimal point, nothing else may follow.
std::vector<double> ParseNumbers(const std::string &text, const std::string &form) {
    std::vector<double> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // When no comma remains, npos as the length takes the rest of the text. Doubled or
        // trailing commas, as in "7.8,,0" or "7.8,", give an empty item, which is rejected below.
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double value = 0.0;
        const char *begin = item.data(), *end = item.data() + item.size();
        // from_chars ignores the locale, so a decimal comma can never be read. It also refuses
        // leading spaces and '+', so "7.8, -0.2" fails on " -0.2".
        const auto [last, error] = std::from_chars(begin, end, value);
        // Checking last != end rejects trailing text such as "7.8mm". The isfinite test rejects
        // "inf" and "nan", which from_chars accepts.
        if (item.empty() || error != std::errc() || last != end || !std::isfinite(value))
            throw std::invalid_argument("número inválido em \"" + form + "\": \"" + item + "\"");
        numbers.push_back(value);
        if (comma == std::string::npos) return numbers;
        start = comma + 1;
    }
}

void Require(bool condition, const std::string &form, const std::string &reason) {
    if (!condition) throw std::invalid_argument("córnea \"" + form + "\": " + reason);
}

// Radii of real corneas lie between about 5 and 12 mm; a little margin either side.
void RequireRadius(double radius, const std::string &form) {
    Require(radius >= 4.0 && radius <= 15.0, form, "raio fora de 4 a 15 mm");
}

std::unique_ptr<ModelCornea> Build(const std::string &kind, const std::vector<double> &v, const std::string &form) {
    // Each kind checks its count before indexing v, so v[0] through v[5] are only read once they
    // exist.
    const auto count = [&](std::size_t lowest, std::size_t highest) {
        Require(v.size() >= lowest && v.size() <= highest, form, "número de valores errado para " + kind);
    };
    if (kind == "sphere") {
        count(1, 1);
        RequireRadius(v[0], form);
        return std::make_unique<Conicoid>(v[0], 0.0);
    }
    if (kind == "conic") {
        count(2, 2);
        RequireRadius(v[0], form);
        Require(v[1] >= -3.0 && v[1] <= 3.0, form, "asfericidade fora de -3 a 3");
        return std::make_unique<Conicoid>(v[0], v[1]);
    }
    if (kind == "toric") {
        count(3, 3);
        RequireRadius(v[0], form);
        RequireRadius(v[1], form);
        // v[0] is the steeper meridian's radius, v[1] the flatter one's and v[2] the axis. For
        // example, "toric:7.6,7.9,90" passes, but "toric:7.9,7.6,90" fails.
        Require(v[0] <= v[1], form, "o raio do meridiano mais curvo deve ser o menor");
        Require(v[2] >= 0.0 && v[2] <= 180.0, form, "eixo fora de 0 a 180 graus");
        return std::make_unique<Toric>(v[0], v[1], v[2]);
    }
    if (kind == "keratoconus") {
        count(6, 6);
        RequireRadius(v[0], form);
        Require(v[1] >= -3.0 && v[1] <= 3.0, form, "asfericidade fora de -3 a 3");
        // The cone centre (v[2], v[3]) is checked by its distance from the apex. For example, (1,
        // -1) lies 1.414 mm out and must fall within kLimbusRadiusMm.
        Require(std::hypot(v[2], v[3]) <= kLimbusRadiusMm, form, "centro do cone fora da córnea");
        Require(v[4] >= 0.0 && v[4] <= 1.0, form, "altura do cone fora de 0 a 1 mm");
        Require(v[5] >= 0.5 && v[5] <= 10.0, form, "largura do cone fora de 0.5 a 10 mm");
        return std::make_unique<Keratoconus>(v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    if (kind == "irregular") {
        count(2, 3);
        RequireRadius(v[0], form);
        Require(v[1] >= 0.0 && v[1] <= 0.1, form, "amplitude fora de 0 a 0.1 mm");
        double seed = 1.0;
        if (v.size() == 3) {
            seed = v[2];
            // The seed must be a whole number from 0 to 4294967295, so the cast below keeps it
            // unchanged. For example, 42 passes, while 42.5 or -1 fail. Without a third value the
            // seed stays 1.
            Require(seed >= 0.0 && seed <= 4294967295.0 && seed == std::floor(seed), form, "semente inválida");
        }
        return std::make_unique<Irregular>(v[0], v[1], static_cast<unsigned>(seed));
    }
    throw std::invalid_argument("tipo de córnea desconhecido em \"" + form +
                                "\" (sphere, conic, toric, keratoconus, irregular)");
}

}  // namespace

std::unique_ptr<ModelCornea> ParseCornea(const std::string &form) {
    const std::size_t colon = form.find(':');
    if (colon == std::string::npos) throw std::invalid_argument("córnea sem \"tipo:valores\": \"" + form + "\"");
    // Only the first colon splits the kind from the values, so a second colon ends up in the
    // number text and fails there. For example, "conic:7.8,-0.2" gives kind "conic" and values
    // {7.8, -0.2}.
    auto cornea = Build(form.substr(0, colon), ParseNumbers(form.substr(colon + 1), form), form);
    // The rings are rendered out to the limbus: the surface must reach it all round.
    for (int degrees = 0; degrees < 360; degrees += 5) {
        // The limbus circle is sampled in 72 directions, 5 degrees apart. A non-finite sag at any
        // of them rejects the form.
        const double a = degrees * std::numbers::pi / 180.0;
        Require(std::isfinite(cornea->Sag(kLimbusRadiusMm * std::cos(a), kLimbusRadiusMm * std::sin(a))), form,
                "a superfície não chega ao limbo");
    }
    return cornea;
}

}  // namespace orvia::instrument
