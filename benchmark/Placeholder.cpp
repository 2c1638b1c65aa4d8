// Keeps the benchmark library non-empty until its first source lands.
