/* Paired CPU-time comparison of whole commands: runs the commands one after another in each round, ROUNDS
 * times, takes each run's CPU time (user + system, from the kernel's accounting of the ended child), and
 * prints for each command its median CPU time and the median over the rounds of its ratio to each command
 * before it. Pairing within a round cancels most of the drift of a machine shared with other work.
 *
 * Usage: pair_cpu ROUNDS NAME -- COMMAND ARGS... [-- NAME -- COMMAND ARGS...]...
 * Each command's output and messages go to /dev/null. A command that cannot run, ends by a signal or with a
 * status over 2, or ends with another status than in its first round, ends the comparison (1 and 2 are the
 * statuses of a run that reported problems or refused its input, which a benchmark may time). */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

enum { MaxCommands = 16, MaxRounds = 10000 };

struct command {
    const char *name;
    char **argv;
    int status; /* of its first run; -1 before it */
    double seconds[MaxRounds];
};

static double run_once(struct command *c)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    if (posix_spawn(&pid, c->argv[0], &actions, NULL, c->argv, environ) != 0) {
        fprintf(stderr, "pair_cpu: cannot run %s\n", c->argv[0]);
        exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 2 ||
        (c->status >= 0 && WEXITSTATUS(status) != c->status)) {
        fprintf(stderr, "pair_cpu: %s failed\n", c->name);
        exit(2);
    }
    c->status = WEXITSTATUS(status);
    return (double)usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + (double)usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

static int by_value(const void *a, const void *b)
{
    double x = *(const double *)a, y = *(const double *)b;
    return (x > y) - (x < y);
}

/* The median of `n` values, which it leaves in their order. */
static double median(const double *values, int n)
{
    static double sorted[MaxRounds];
    memcpy(sorted, values, (size_t)n * sizeof *values);
    qsort(sorted, (size_t)n, sizeof *sorted, by_value);
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

int main(int argc, char **argv)
{
    static struct command commands[MaxCommands];
    static double ratios[MaxRounds];
    int rounds = argc > 1 ? atoi(argv[1]) : 0, count = 0;
    for (int i = 2; i + 2 < argc; ++count) {
        if (count == MaxCommands) {
            fprintf(stderr, "pair_cpu: at most %d commands\n", MaxCommands);
            return 2;
        }
        commands[count].name = argv[i];
        commands[count].status = -1;
        commands[count].argv = &argv[i + 2];
        for (i += 2; i < argc && strcmp(argv[i], "--"); ++i) {
        }
        if (i < argc)
            argv[i++] = NULL;
    }
    if (rounds < 1 || rounds > MaxRounds || count < 1) {
        fprintf(stderr, "usage: pair_cpu ROUNDS NAME -- COMMAND ARGS... [-- NAME -- COMMAND ARGS...]...\n");
        return 2;
    }
    for (int r = 0; r < rounds; ++r)
        for (int c = 0; c < count; ++c)
            commands[c].seconds[r] = run_once(&commands[c]);
    for (int c = 0; c < count; ++c) {
        printf("%-24s", commands[c].name);
        for (int base = 0; base < c; ++base) {
            for (int r = 0; r < rounds; ++r)
                ratios[r] = commands[c].seconds[r] / commands[base].seconds[r];
            printf("  %5.2f x %s", median(ratios, rounds), commands[base].name);
        }
        printf("  (median %.2f ms CPU)\n", median(commands[c].seconds, rounds) * 1000);
    }
    return 0;
}
