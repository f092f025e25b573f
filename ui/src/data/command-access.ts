import {
  CORE_COMMANDS,
  coreCommands as core,
  type CommandArgs,
  type CommandErrorValue,
  type CommandResultValue,
  type CoreCommandName,
  type IsDirectCommand,
} from '../platform';
import { toResult, type CommandResult } from './command-result';

export type CommandMethods = {
  [N in CoreCommandName]: (
    ...args: CommandArgs<N>
  ) => Promise<
    IsDirectCommand<N> extends true
      ? CommandResultValue<N>
      : CommandResult<CommandResultValue<N>, CommandErrorValue<N>>
  >;
};

/**
 * The UI's methods for the core's commands, one per row of the command table. Most answer
 * a result record; the commands that cannot fail answer their value directly.
 */
export const commands = Object.fromEntries(
  (Object.keys(CORE_COMMANDS) as CoreCommandName[]).map((method) => {
    // Looked up on each call, so that tests that replace the core commands are honoured.
    const call = (...args: unknown[]) =>
      (core[method] as (...args: unknown[]) => Promise<unknown>)(...args);
    return [
      method,
      CORE_COMMANDS[method].direct ? call : (...args: unknown[]) => toResult(call(...args)),
    ];
  }),
) as CommandMethods;
