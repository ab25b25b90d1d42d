#include "engine/Engine.h"
namespace ollindra {
void Snowflake(SnowField&) {}
void SnowflakeMono(SnowField&) {}
}  // namespace ollindra
