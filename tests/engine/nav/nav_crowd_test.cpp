// Crowd tests follow.
